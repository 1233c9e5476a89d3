#include "x11_refresh_rate.h"

#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace display::x11 {

RefreshRateWatch::RefreshRateWatch(Display* x) : x_(x) {
    int errorBase = 0;
    if (!XRRQueryExtension(x_, &eventBase_, &errorBase)) {
        eventBase_ = -1;
        return;
    }
    // A switch between existing modes changes a CRTC (RRNotify); one that changes the
    // screen's size is a screen change too.
    XRRSelectInput(x_, DefaultRootWindow(x_),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    rate_ = Read();
}

bool RefreshRateWatch::Changed(XEvent& event) {
    if (eventBase_ < 0) return false;
    if (event.type == eventBase_ + RRScreenChangeNotify)
        XRRUpdateConfiguration(&event);
    else if (event.type != eventBase_ + RRNotify)
        return false;
    rate_ = Read();
    return true;
}

uint32_t RefreshRateWatch::Read() const {
    Window root = DefaultRootWindow(x_);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x_, root);
    if (!resources) return 0;
    RRCrtc crtc = None;
    if (RROutput primary = XRRGetOutputPrimary(x_, root)) {
        if (XRROutputInfo* output = XRRGetOutputInfo(x_, resources, primary)) {
            crtc = output->crtc;
            XRRFreeOutputInfo(output);
        }
    }
    RRMode mode = None;
    for (int i = 0; i < resources->ncrtc && mode == None; ++i) {
        if (crtc != None && resources->crtcs[i] != crtc) continue;
        if (XRRCrtcInfo* info = XRRGetCrtcInfo(x_, resources, resources->crtcs[i])) {
            mode = info->mode;
            XRRFreeCrtcInfo(info);
        }
    }
    uint32_t rate = 0;
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& m = resources->modes[i];
        if (m.id != mode || !m.hTotal || !m.vTotal) continue;
        double frames = double(m.dotClock) / (double(m.hTotal) * double(m.vTotal));
        if (m.modeFlags & RR_Interlace) frames *= 2;
        if (m.modeFlags & RR_DoubleScan) frames /= 2;
        rate = uint32_t(std::lround(frames));
    }
    XRRFreeScreenResources(resources);
    return rate;
}

}  // namespace display::x11
