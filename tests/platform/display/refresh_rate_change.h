// Changes of the screen's display mode, as a user makes them with xrandr: a mode of the same
// size with the given rate set on the first CRTC (made once, then switched back to as an
// existing mode), or the first output switched off, leaving it without a CRTC. Their own
// file, as Xlib's macros clash with test headers.
#pragma once
#include <string>

bool SetRefreshRate(const std::string& display, int hz);
bool SwitchOutputOff(const std::string& display);
