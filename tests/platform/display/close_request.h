// What a window manager sends when the user clicks a window's close button: the ICCCM
// WM_DELETE_WINDOW request. Its own file, as Xlib's macros clash with test headers.
#pragma once
#include <string>

bool SendCloseRequest(const std::string& display, unsigned long window);
