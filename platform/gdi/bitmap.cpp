#include "gdi/bitmap.h"

#include <cstdlib>

namespace gdi {

namespace {

// Larger requests fail instead of exhausting memory: 8192 × 8192 pixels.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

}  // namespace

ObjectTable<Bitmap, Kind::Bitmap>& Bitmaps() {
    static ObjectTable<Bitmap, Kind::Bitmap> table;
    return table;
}

HGDIOBJ DefaultBitmap() {
    static HGDIOBJ bitmap = Bitmaps().CreateStock(1, 1, WORD(1));
    return bitmap;
}

bool CanSelectBitmap(const DeviceContext& dc, HGDIOBJ handle, const Bitmap& bitmap) {
    if (!dc.IsMemory()) return false;
    return bitmap.stock || bitmap.selections == 0 || dc.selected[size_t(Kind::Bitmap)].handle == handle;
}

void UseBitmapSurface(DeviceContext& dc, Bitmap& bitmap) {
    dc.surface = &bitmap.surface;
    dc.monochrome = bitmap.bitsPerPixel == 1;
}

}  // namespace gdi

using namespace gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    const DeviceContext* source = FindDC(dc);
    if (!source) return nullptr;
    // As on the platform: an empty size gives the stock 1×1 bitmap, a negative one its magnitude.
    if (width == 0 || height == 0) return HBITMAP(DefaultBitmap());
    int64_t w = std::llabs(int64_t(width)), h = std::llabs(int64_t(height));
    if (w * h > kMaxBitmapPixels) return nullptr;
    WORD bits = source->monochrome ? 1 : 32;
    return HBITMAP(Bitmaps().Create(int32_t(w), int32_t(h), bits));
}
