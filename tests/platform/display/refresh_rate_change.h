// A change of the screen's display mode to another refresh rate, as a user makes it with
// xrandr: a mode of the same size with the given rate, set on the first CRTC. Its own file,
// as Xlib's macros clash with test headers.
#pragma once
#include <string>

bool SetRefreshRate(const std::string& display, int hz);
