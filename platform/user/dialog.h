// Dialog-template windows: the window a DLGTEMPLATEEX resource describes, created with the
// class it names (or the predefined dialog class) and initialised like Windows does.
#pragma once
#include <windows.h>

namespace user {

// Creates, initialises and (with WS_VISIBLE) shows the dialog; null with the last error set
// when the template is missing or malformed, its class unknown or no display can be opened.
// A dialog its procedure destroyed while it initialised comes back as its stale handle, with
// ERROR_INVALID_WINDOW_HANDLE.
HWND CreateDialogFromResource(HINSTANCE instance, LPCSTR templateName, DLGPROC dialogProc, LPARAM initParam);

}  // namespace user
