// Solid fills of rectangles on a DC, clipped, as whole row spans.
#pragma once
#include <windows.h>

#include "gdi/device_context.h"

namespace gdi {

// The pixels a position and an extent cover, as Windows counts them: a negative extent
// covers the pixels just before the position's pixel and the position's own.
RECT ExtentRect(int64_t x, int64_t y, int64_t width, int64_t height);

void FillArea(const DeviceContext& dc, const RECT& area, uint32_t pixel);

}  // namespace gdi
