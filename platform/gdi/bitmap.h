// Bitmaps: device-dependent pixel stores that memory DCs draw into. Bitmaps compatible with a
// window are 32-bit XRGB; those compatible with a memory DC that holds its default 1×1 bitmap
// are monochrome, kept as black and white pixels of the same surface type.
#pragma once
#include <windows.h>

#include "gdi/device_context.h"
#include "gdi/object_table.h"
#include "gdi/surface.h"

namespace gdi {

struct Bitmap : ObjectHeader {
    Surface surface;
    WORD bitsPerPixel;

    Bitmap(int32_t width, int32_t height, WORD bits) : surface(width, height), bitsPerPixel(bits) {
        type = OBJ_BITMAP;
    }
};

extern ObjectTable<Bitmap, Kind::Bitmap> bitmaps;

// The stock 1×1 monochrome bitmap that every new memory DC holds.
HGDIOBJ DefaultBitmap();

// A bitmap goes into memory DCs only, and into one at a time (the stock bitmap excepted).
bool CanSelectBitmap(const DeviceContext& dc, HGDIOBJ handle, const Bitmap& bitmap);
void UseBitmapSurface(DeviceContext& dc, Bitmap& bitmap);

}  // namespace gdi
