#include "bitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "blit.h"

namespace gdi {

namespace {

// The storage of the last bitmap deleted, for a next one of about its size: a program that
// makes its frame bitmap anew every frame then allocates and clears nothing, at every size a
// bitmap may have. It is never more than the process held a moment ago.
std::vector<uint32_t> spare;

Surface NewSurface(int32_t width, int32_t height) {
    size_t count = size_t(width) * size_t(height);
    if (spare.capacity() >= count && spare.capacity() <= 2 * count)
        return Surface(width, height, std::move(spare));
    return Surface(width, height);
}

}  // namespace

Bitmap::Bitmap(int32_t width, int32_t height, WORD bits)
    : surface(NewSurface(width, height)), bitsPerPixel(bits) {
    type = OBJ_BITMAP;
}

Bitmap::~Bitmap() {
    ForgetDeferredCopy(surface);
    spare = std::move(surface.pixels);
}

constinit ObjectTable<Bitmap, Kind::Bitmap> bitmaps;

HGDIOBJ DefaultBitmap() {
    static HGDIOBJ bitmap = bitmaps.CreateStock(1, 1, WORD(1));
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

namespace {

// Larger requests fail instead of exhausting memory: 8192 × 8192 pixels.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

// As on Windows: an empty size gives the stock 1×1 bitmap, a negative one its magnitude.
HGDIOBJ CreateBitmapOfSize(int width, int height, WORD bitsPerPixel) {
    if (width == 0 || height == 0) return DefaultBitmap();
    int64_t w = std::llabs(int64_t(width)), h = std::llabs(int64_t(height));
    if (w * h > kMaxBitmapPixels) return nullptr;
    try {
        return bitmaps.Create(int32_t(w), int32_t(h), bitsPerPixel);
    } catch (const std::bad_alloc&) {
        // Like Windows: no bitmap, and the reason in the last error.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// Rows of the caller's bits, each padded to a 16-bit boundary: 32-bit pixels as they are,
// monochrome ones a bit each, most significant first.
void LoadBits(Surface& surface, WORD bitsPerPixel, const uint8_t* bits) {
    size_t stride = bitsPerPixel == 32 ? size_t(surface.width) * 4 : (size_t(surface.width) + 15) / 16 * 2;
    for (int32_t y = 0; y < surface.height; ++y, bits += stride) {
        uint32_t* row = surface.Row(y);
        if (bitsPerPixel == 32) {
            std::memcpy(row, bits, stride);
            continue;
        }
        for (int32_t x = 0; x < surface.width; ++x) row[x] = (bits[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
    }
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    const DeviceContext* source = FindDC(dc);
    if (!source) return nullptr;
    return HBITMAP(CreateBitmapOfSize(width, height, source->monochrome ? 1 : 32));
}

// The two formats this runtime keeps: monochrome and 32-bit.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    HGDIOBJ handle = CreateBitmapOfSize(width, height, WORD(bitsPerPixel));
    Bitmap* bitmap = bitmaps.Find(handle);
    if (bits && bitmap && !bitmap->stock) {
        bitmap->surface.Overwrite();
        LoadBits(bitmap->surface, bitmap->bitsPerPixel, static_cast<const uint8_t*>(bits));
    }
    return HBITMAP(handle);
}
