/*
 * Creates DCs on window client areas and on the desktop, and records each with its owner: a
 * window's own list, or one static list for the desktop. Releasing searches the owner's list
 * first, so a DC passed with the wrong window is refused and stays alive.
 */
#include "device_context.h"

#include <algorithm>
#include <vector>

#include "gdi/surface_dc.h"
#include "screen.h"
#include "user/window.h"

namespace user {
namespace {

std::vector<HDC>& ScreenDCs() {
    static std::vector<HDC> dcs;
    return dcs;
}

bool TakeFrom(std::vector<HDC>& dcs, HDC dc) {
    auto it = std::find(dcs.begin(), dcs.end(), dc);
    if (!dc || it == dcs.end()) return false;
    // Leaves the list before it is deleted, so a second release of the same handle finds nothing
    // and fails.
    dcs.erase(it);
    gdi::DeleteSurfaceDC(dc);
    return true;
}

}  // namespace

HDC CreateWindowDC(HWND window, const gdi::Region& clip) {
    Window* w = LookUpWindow(window);
    if (!w) return nullptr;
    gdi::Region clientClip = clip;
    // Whatever clip the caller passes, drawing stays within the client surface.
    clientClip.IntersectWith(w->client.Bounds());
    HDC dc = gdi::CreateSurfaceDC(&w->client, clientClip);
    if (!dc) return nullptr;
    w->dcs.push_back(dc);
    // The whole clip box is marked when the DC is made, before anything is drawn through it.
    if (!clientClip.IsEmpty()) MarkDrawn(window, clientClip.Bounds());
    return dc;
}

bool ReleaseWindowDC(HWND window, HDC dc) {
    Window* w = LookUpWindow(window);
    return w && TakeFrom(w->dcs, dc);
}

void DeleteWindowDCs(HWND window) {
    Window* w = LookUpWindow(window);
    if (!w) return;
    for (HDC dc : w->dcs) gdi::DeleteSurfaceDC(dc);
    w->dcs.clear();
}

}  // namespace user

using namespace user;

HDC WINAPI GetDC(HWND window) {
    if (!window) {
        gdi::Surface& desktop = DesktopSurface();
        HDC dc = gdi::CreateSurfaceDC(&desktop, gdi::Region(desktop.Bounds()));
        if (dc) ScreenDCs().push_back(dc);
        return dc;
    }
    Window* w = LookUpWindowOrFail(window);
    if (!w) return nullptr;
    return CreateWindowDC(window, gdi::Region(w->client.Bounds()));
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (!window) return TakeFrom(ScreenDCs(), dc) ? 1 : 0;
    return ReleaseWindowDC(window, dc) ? 1 : 0;
}
