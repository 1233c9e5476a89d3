// Cosmetic lines. A segment steps along its longer axis one pixel at a time from its start,
// its end point excluded; the other coordinate is the exact one rounded to nearest, an exact
// half going to the smaller coordinate. Clipping drops pixels and never moves them, and it is
// worked out arithmetically, so far-away end points cost nothing.
#pragma once
#include <windows.h>

#include "gdi/surface.h"

namespace gdi {

// Paints the pixels of from → to that lie inside `clip` (which lies inside the surface).
void DrawSegment(Surface& surface, const RECT& clip, POINT from, POINT to, uint32_t pixel);

}  // namespace gdi
