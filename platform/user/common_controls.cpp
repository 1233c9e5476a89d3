// COMCTL32's initialisation. The runtime's window system has no common controls to register,
// so there is nothing to set up; the call exists because every program makes it at start-up.
#include <commctrl.h>

extern "C" void WINAPI InitCommonControls(void) {}
