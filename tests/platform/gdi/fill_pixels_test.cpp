// The pixel fill's paths (memset for black, the pattern fills, the streaming stores of a huge
// area) set exactly the pixels asked for, at every alignment and around every run length
// where a path changes its step.
#include <gtest/gtest.h>

#include <vector>

#include "fill.h"

namespace {

constexpr uint32_t kGuard = 0x00ABCDEF;

using Fill = void (*)(uint32_t*, size_t, uint32_t);

// Fills `count` pixels at `offset` of a guarded buffer; the first wrong pixel, or -1.
ptrdiff_t FirstWrong(Fill fill, size_t offset, size_t count, uint32_t pixel) {
    std::vector<uint32_t> buffer(offset + count + 4, kGuard);
    fill(buffer.data() + offset, count, pixel);
    for (size_t i = 0; i < buffer.size(); ++i) {
        bool inside = i >= offset && i < offset + count;
        if (buffer[i] != (inside ? pixel : kGuard)) return ptrdiff_t(i);
    }
    return -1;
}

TEST(FillPixels, SetsExactlyTheRunAtEveryAlignment) {
    struct Path {
        const char* name;
        Fill fill;
        uint32_t pixel;
    };
    const Path paths[] = {{"black", gdi::FillPixels, 0},
                          {"grey", gdi::FillPixels, 0x00808080},
                          {"white", gdi::FillPixels, 0x00FFFFFF},
                          {"copies", gdi::FillByCopies, 0x00123456}};
    for (const Path& path : paths)
        for (size_t count : {0, 1, 15, 16, 17, 33, 1023, 1024, 1025, 2047, 2049, 5000})
            for (size_t offset : {0, 1, 2, 3})
                EXPECT_EQ(FirstWrong(path.fill, offset, count, path.pixel), -1)
                    << path.name << ", " << count << " pixels at " << offset;
}

// Larger than the caches: the pattern goes out in stores that bypass them.
TEST(FillPixels, AHugeAreaOfAPatternIsSetWhole) {
    EXPECT_EQ(FirstWrong(gdi::FillPixels, 1, (size_t(64) << 20) / 4 + 6, 0x00808080), -1);
}

}  // namespace
