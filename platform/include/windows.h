// The Win32 subset that the star field programs call, declared with Windows'
// documented names and values. Nothing here is compiled into the Windows build, which uses
// the real headers.
#pragma once
#include "windef.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"
