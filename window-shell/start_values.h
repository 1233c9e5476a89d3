// The values every host sets at start-up, before the main window exists, and never releases.
#pragma once
#include <windows.h>

#define APP_ICON_ID 200

extern HINSTANCE moduleHandle;
extern HICON smallIcon;
extern HBRUSH blackBrush;
