// A program that makes its frame bitmap anew every frame gets the deleted one's storage back at
// every size it may run at, up to the largest bitmap there is, and the new bitmap still reads
// black.
#include <gtest/gtest.h>
#include <windows.h>

#include "bitmap.h"
#include "canvas.h"

namespace {

using namespace gditest;

const gdi::Surface& SurfaceOf(const Canvas& canvas) { return gdi::bitmaps.Find(canvas.bitmap)->surface; }

TEST(BitmapReuse, AFrameBitmapTakesOverTheStorageOfTheLastOneAtEverySize) {
    const std::vector<SIZE> sizes{{486, 312},   {374, 258},   {1920, 1080}, {2560, 1440},
                                  {3840, 2160}, {7680, 4320}, {8192, 8192}};
    for (SIZE size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        const uint32_t* storage = nullptr;
        {
            Canvas last(size.cx, size.cy);
            last.Fill(kWhite);
            storage = SurfaceOf(last).pixels.data();
        }
        Canvas next(size.cx, size.cy);
        // Taken over, not allocated and cleared anew (the allocator may hand back the same
        // address for fresh storage, so the address alone does not tell).
        EXPECT_EQ(SurfaceOf(next).pixels.data(), storage);
        EXPECT_TRUE(SurfaceOf(next).stale);
        EXPECT_EQ(GetPixel(next.dc, size.cx - 1, size.cy - 1), kBlack);
        EXPECT_EQ(GetPixel(next.dc, 0, 0), kBlack);
    }
}

}  // namespace
