// The X screen's refresh rate from RANDR, followed while the program runs: the server
// reports each change of a display mode, and the rate is read again then.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

namespace display::x11 {

class RefreshRateWatch {
public:
    // Asks the server to report mode changes on the default screen; without RANDR it never
    // reports any and the rate stays unknown.
    explicit RefreshRateWatch(Display* x);
    // Refreshes per second of the primary output (or the first one lit), 0 when unknown.
    uint32_t Rate() const { return rate_; }
    // For an event read from the connection: true when it was a mode change (Rate() is new).
    bool Changed(XEvent& event);

private:
    uint32_t Read() const;

    Display* x_;
    int eventBase_ = -1;
    uint32_t rate_ = 0;
};

}  // namespace display::x11
