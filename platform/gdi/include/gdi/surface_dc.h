// Device contexts that draw straight onto a surface the window system owns (a window's
// client area, the screen). The window system makes and drops them; GDI draws through them
// with the given clip, always within the surface's bounds.
#pragma once
#include <windows.h>

#include "gdi/region.h"
#include "gdi/surface.h"

namespace gdi {

HDC CreateSurfaceDC(Surface* surface, const Region& clip);
bool DeleteSurfaceDC(HDC dc);

}  // namespace gdi
