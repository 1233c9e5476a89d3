// Solid fills of rectangles on a DC, clipped, as whole row spans.
#pragma once
#include <windows.h>

#include "gdi/device_context.h"

namespace gdi {

// The pixels a position and an extent cover, as Windows counts them: a negative extent
// covers the pixels just before the position's pixel and the position's own.
RECT ExtentRect(int64_t x, int64_t y, int64_t width, int64_t height);

// FillPixels for a pattern where the C library has no fill at memset's pace (emscripten's
// wide-character fill stores one word at a time): a run of the pixel, then copies of it,
// doubling up to a block that stays in the first-level cache, then copies of that block.
void FillByCopies(uint32_t* to, size_t count, uint32_t pixel);

void FillArea(const DeviceContext& dc, const RECT& area, uint32_t pixel);

}  // namespace gdi
