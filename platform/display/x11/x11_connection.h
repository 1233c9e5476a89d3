// The connection to the X server that DISPLAY names. When it cannot be made, the cause is
// told in one line of the program's own (the server is not there, it refused the
// connection's authorisation, the process has too few file descriptors), never in a line
// of Xlib's.
#pragma once
#include <X11/Xlib.h>

namespace display::x11 {

// nullptr when DISPLAY is unset; any other failure ends the process with its line, exit 1.
Display* OpenConnection();

}  // namespace display::x11
