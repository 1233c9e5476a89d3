#include "fill.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "pen_brush.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace gdi {

namespace {

// One axis of ExtentRect, kept within LONG.
void Span(int64_t start, int64_t extent, LONG& from, LONG& to) {
    int64_t a = start, b = start + extent;
    if (extent < 0) a = b + 1, b = start + 1;
    from = LONG(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
    to = LONG(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
}

#if defined(__x86_64__) || defined(__i386__)
// Past the caches' size memset switches to the processor's byte string store, which writes
// without reading each line first; for a pattern, stores that bypass the caches come nearest.
constexpr size_t kStreamingPixels = (size_t(64) << 20) / sizeof(uint32_t);

void StreamPixels(uint32_t* to, size_t count, uint32_t pixel) {
    for (; (uintptr_t(to) & 15) != 0 && count > 0; --count) *to++ = pixel;
    __m128i quad = _mm_set1_epi32(int(pixel));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), quad);
    _mm_sfence();
    for (; i < count; ++i) to[i] = pixel;
}
#endif

}  // namespace

void FillPixelPattern(uint32_t* to, size_t count, uint32_t pixel) {
#if defined(__x86_64__) || defined(__i386__)
    if (count >= kStreamingPixels) return StreamPixels(to, count, pixel);
#endif
#if defined(__GLIBC__)
    // glibc's wide-character fill keeps pace with its memset below that size.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(to), wchar_t(pixel), count);
#else
    FillByCopies(to, count, pixel);
#endif
}

void FillByCopies(uint32_t* to, size_t count, uint32_t pixel) {
    constexpr size_t kSeed = 16, kBlock = 1024;
    size_t done = std::min(count, kSeed);
    for (size_t i = 0; i < done; ++i) to[i] = pixel;
    for (size_t run = done; done < count; done += run) {
        run = std::min({done, kBlock, count - done});
        std::memcpy(to + done, to, run * sizeof(uint32_t));
    }
}

RECT ExtentRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    RECT r;
    Span(x, width, r.left, r.right);
    Span(y, height, r.top, r.bottom);
    return r;
}

void FillArea(const DeviceContext& dc, const RECT& area, uint32_t pixel) {
    // Must precede any Row call, which asserts that the surface is not stale.
    PrepareToDraw(dc, area);
    ForEachClipRect(dc, [&](const RECT& clip) {
        RECT part = IntersectRects(area, clip);
        if (IsEmptyRect(part)) return;
        Surface& s = *dc.surface;
        size_t width = size_t(part.right - part.left);
        // Rows that span the whole surface are one run.
        if (width == size_t(s.width)) {
            // Rows have no padding and part lies within the surface, so full width means left is 0
            // and the rows are contiguous.
            FillPixels(s.Row(part.top), width * size_t(part.bottom - part.top), pixel);
            return;
        }
        for (LONG y = part.top; y < part.bottom; ++y) FillPixels(s.Row(y) + part.left, width, pixel);
    });
}

}  // namespace gdi

using namespace gdi;

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const DeviceContext* target = FindDC(dc);
    const Brush* fill = FindFillBrush(brush);
    if (!target || !rect || !fill) return 0;
    // A null brush paints nothing but still counts as success. The extents are subtracted in 64
    // bits because right - left can overflow LONG.
    if (!fill->null)
        FillArea(*target,
                 ExtentRect(rect->left, rect->top, int64_t(rect->right) - rect->left,
                            int64_t(rect->bottom) - rect->top),
                 PixelFor(*target, fill->color));
    return 1;
}
