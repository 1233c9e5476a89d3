// COMCTL32 subset: the library initialisation the programs call at start-up.
#pragma once
#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

void WINAPI InitCommonControls(void);

#ifdef __cplusplus
}
#endif
