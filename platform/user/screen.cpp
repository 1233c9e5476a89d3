/*
 * Supplies one shared desktop surface, built on first use, and a working area that follows the
 * open display.
 */
#include "screen.h"

#include "display/display.h"

namespace user {

gdi::Surface& DesktopSurface() {
    static gdi::Surface desktop(kDesktopWidth, kDesktopHeight);
    return desktop;
}

RECT WorkArea() {
    if (display::Backend* backend = display::Current()) return backend->WorkArea();
    return RECT{0, 0, kDesktopWidth, kDesktopHeight};
}

}  // namespace user
