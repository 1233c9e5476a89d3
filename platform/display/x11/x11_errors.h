// What an X error means for the program. A lost connection, and a refused request about
// one of the program's own windows or about anything but a window, end the process with
// one line on standard error and exit code 1. A request refused because a window of
// another client is gone (the window manager's frame while it unmanages ours) is
// ignored: the window it asked about no longer matters.
#pragma once

namespace display::x11 {

// Installs the handlers for the process; the windows named here count as the program's.
void SortErrors();
void OwnWindow(unsigned long window);
void DisownWindow(unsigned long window);

}  // namespace display::x11
