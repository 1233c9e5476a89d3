/*
 * Builds a mode of the first CRTC's current size with the wanted rate, adds it to the first output
 * and switches the CRTC to it, keeping position and rotation. The result is true only if the
 * switch succeeds.
 */
#include "refresh_rate_change.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

bool SetRefreshRate(const std::string& display, int hz) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    Window root = DefaultRootWindow(x);
    bool set = false;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x, root);
    if (resources && resources->ncrtc > 0 && resources->noutput > 0) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(x, resources, resources->crtcs[0]);
        if (crtc) {
            std::string name =
                std::to_string(crtc->width) + "x" + std::to_string(crtc->height) + "@" + std::to_string(hz);
            XRRModeInfo mode{};
            mode.width = crtc->width;
            mode.height = crtc->height;
            mode.hSyncStart = mode.width + 24;
            mode.hSyncEnd = mode.width + 160;
            mode.hTotal = mode.width + 320;
            mode.vSyncStart = mode.height + 3;
            mode.vSyncEnd = mode.height + 9;
            mode.vTotal = mode.height + 38;
            // Rate is dot clock divided by total pixels, blanking included: 640x480 at 60 Hz has
            // totals 960 and 518, giving 29,836,800.
            mode.dotClock = (unsigned long)hz * mode.hTotal * mode.vTotal;
            // The mode only points into the string, which must outlive XRRCreateMode.
            mode.name = name.data();
            mode.nameLength = unsigned(name.size());
            RRMode id = XRRCreateMode(x, root, &mode);
            // A CRTC accepts only modes its output lists, so this precedes the switch.
            XRRAddOutputMode(x, resources->outputs[0], id);
            set = XRRSetCrtcConfig(x, resources, resources->crtcs[0], CurrentTime, crtc->x, crtc->y, id,
                                   crtc->rotation, resources->outputs, 1) == RRSetConfigSuccess;
            XRRFreeCrtcInfo(crtc);
        }
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(x, False);
    XCloseDisplay(x);
    return set;
}
