// Bitmaps: device-dependent pixel stores that memory DCs draw into. Bitmaps compatible with a
// window are 32-bit XRGB; those compatible with a memory DC that holds its default 1×1 bitmap
// are monochrome, kept as black and white pixels of the same surface type.
#pragma once
#include <windows.h>

#include "gdi/device_context.h"
#include "gdi/object_table.h"
#include "gdi/surface.h"

namespace gdi {

// A bitmap's pixels start black. A program that makes a bitmap per frame and fills it at once
// gets the last one's storage back, uncleared (see Surface::stale).
struct Bitmap : ObjectHeader {
    Surface surface;
    WORD bitsPerPixel;

    Bitmap(int32_t width, int32_t height, WORD bits);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
};

extern ObjectTable<Bitmap, Kind::Bitmap> bitmaps;

// The stock 1×1 monochrome bitmap that every new memory DC holds.
HGDIOBJ DefaultBitmap();

// A bitmap goes into memory DCs only, and into one at a time (the stock bitmap excepted).
bool CanSelectBitmap(const DeviceContext& dc, HGDIOBJ handle, const Bitmap& bitmap);
void UseBitmapSurface(DeviceContext& dc, Bitmap& bitmap);

}  // namespace gdi
