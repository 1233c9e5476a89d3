#include "refresh_rate_change.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <functional>

namespace {

// Runs `change` on the first CRTC and output of the display's screen.
bool ChangeFirstCrtc(const std::string& display,
                     const std::function<bool(Display*, XRRScreenResources*, XRRCrtcInfo*)>& change) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    bool changed = false;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x, DefaultRootWindow(x));
    if (resources && resources->ncrtc > 0 && resources->noutput > 0) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(x, resources, resources->crtcs[0])) {
            changed = change(x, resources, crtc);
            XRRFreeCrtcInfo(crtc);
        }
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(x, False);
    XCloseDisplay(x);
    return changed;
}

RRMode ModeNamed(const XRRScreenResources* resources, const std::string& name) {
    for (int i = 0; i < resources->nmode; ++i)
        if (name == resources->modes[i].name) return resources->modes[i].id;
    return 0;
}

}  // namespace

bool SetRefreshRate(const std::string& display, int hz) {
    return ChangeFirstCrtc(display, [hz](Display* x, XRRScreenResources* resources, XRRCrtcInfo* crtc) {
        std::string name =
            std::to_string(crtc->width) + "x" + std::to_string(crtc->height) + "@" + std::to_string(hz);
        RRMode id = ModeNamed(resources, name);
        if (!id) {
            XRRModeInfo mode{};
            mode.width = crtc->width;
            mode.height = crtc->height;
            mode.hSyncStart = mode.width + 24;
            mode.hSyncEnd = mode.width + 160;
            mode.hTotal = mode.width + 320;
            mode.vSyncStart = mode.height + 3;
            mode.vSyncEnd = mode.height + 9;
            mode.vTotal = mode.height + 38;
            mode.dotClock = (unsigned long)hz * mode.hTotal * mode.vTotal;
            mode.name = name.data();
            mode.nameLength = unsigned(name.size());
            id = XRRCreateMode(x, DefaultRootWindow(x), &mode);
            XRRAddOutputMode(x, resources->outputs[0], id);
        }
        return XRRSetCrtcConfig(x, resources, resources->crtcs[0], CurrentTime, crtc->x, crtc->y, id,
                                crtc->rotation, resources->outputs, 1) == RRSetConfigSuccess;
    });
}

bool SwitchOutputOff(const std::string& display) {
    return ChangeFirstCrtc(display, [](Display* x, XRRScreenResources* resources, XRRCrtcInfo*) {
        return XRRSetCrtcConfig(x, resources, resources->crtcs[0], CurrentTime, 0, 0, 0, RR_Rotate_0, nullptr,
                                0) == RRSetConfigSuccess;
    });
}
