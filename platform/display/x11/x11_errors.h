// What an X error means for the program. A lost connection, and a refused request about
// one of the program's own windows or about anything but a window, end the process with
// one line on standard error and exit code 1. A request refused because a window of
// another client is gone (the window manager's frame while it unmanages ours) is
// ignored: the window it asked about no longer matters.
#pragma once
#include <X11/Xlib.h>

namespace display::x11 {

// Installs the handlers for the process; the windows named here count as the program's.
void SortErrors();
void OwnWindow(unsigned long window);
void DisownWindow(unsigned long window);
// Another client destroyed one of the program's windows: ended as the request about it
// that the server would refuse.
[[noreturn]] void OwnWindowDestroyed(Display* display);

}  // namespace display::x11
