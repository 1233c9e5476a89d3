#include "line.h"

#include <algorithm>
#include <cstdlib>

#include "gdi/device_context.h"
#include "pen_brush.h"

namespace gdi {

namespace {

using Wide = __int128;

// Floor and ceiling of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// A segment in its own frame: step i = 0 … length - 1 moves `major` by majorSign, and the
// minor coordinate is minor0 + minorSign × m(i), with
//     m(i) = floor((2·rise·i + length − bias) / (2·length)),
// the nearest integer to rise·i / length. bias = 1 when the minor coordinate grows, so an exact
// half rounds towards the smaller coordinate in both directions.
struct Frame {
    bool xMajor;
    int64_t major0, minor0;
    int64_t length, rise;
    int majorSign, minorSign;
    int64_t bias;
};

Frame FrameOf(POINT from, POINT to) {
    int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    Frame f;
    f.xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t dMajor = f.xMajor ? dx : dy, dMinor = f.xMajor ? dy : dx;
    f.major0 = f.xMajor ? from.x : from.y;
    f.minor0 = f.xMajor ? from.y : from.x;
    f.length = std::llabs(dMajor);
    f.rise = std::llabs(dMinor);
    f.majorSign = dMajor < 0 ? -1 : 1;
    f.minorSign = dMinor < 0 ? -1 : 1;
    f.bias = dMinor > 0 ? 1 : 0;
    return f;
}

// The steps [first, last] of the segment whose pixels fall inside `clip`; false if none do.
bool ClipSteps(const Frame& f, const RECT& clip, int64_t& first, int64_t& last) {
    int64_t majorLow = f.xMajor ? clip.left : clip.top, majorHigh = f.xMajor ? clip.right : clip.bottom;
    int64_t minorLow = f.xMajor ? clip.top : clip.left, minorHigh = f.xMajor ? clip.bottom : clip.right;
    first = 0;
    last = f.length - 1;
    if (f.majorSign > 0) {
        first = std::max(first, majorLow - f.major0);
        last = std::min(last, majorHigh - 1 - f.major0);
    } else {
        first = std::max(first, f.major0 - (majorHigh - 1));
        last = std::min(last, f.major0 - majorLow);
    }
    // The range of m(i) that stays inside, then the steps that give it (m grows with i).
    int64_t mLow = f.minorSign > 0 ? minorLow - f.minor0 : f.minor0 - (minorHigh - 1);
    int64_t mHigh = f.minorSign > 0 ? minorHigh - 1 - f.minor0 : f.minor0 - minorLow;
    if (f.rise == 0) return mLow <= 0 && 0 <= mHigh && first <= last;
    Wide twoLength = Wide(2) * f.length, twoRise = Wide(2) * f.rise, offset = Wide(f.length) - f.bias;
    Wide low = CeilDiv(Wide(mLow) * twoLength - offset, twoRise);
    Wide high = CeilDiv(Wide(mHigh + 1) * twoLength - offset, twoRise) - 1;
    if (low > first) first = int64_t(std::min<Wide>(low, f.length));
    if (high < last) last = int64_t(std::max<Wide>(high, -1));
    return first <= last;
}

bool Inside(POINT p, const RECT& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A segment's pixels as a walk over the surface: `count` steps from pixel index `at`, each
// moving `majorStep`, and `minorStep` too when the remainder r (m(i)'s, in [0, 2·length))
// reaches 2·length.
struct Walk {
    ptrdiff_t at, majorStep, minorStep;
    int64_t r, twoRise, twoLength, count;
};

// The walk over steps first … last, where m(first) = q with remainder r.
Walk WalkOf(const Frame& f, ptrdiff_t stride, int64_t first, int64_t last, int64_t q, int64_t r) {
    int64_t major = f.major0 + f.majorSign * first, minor = f.minor0 + f.minorSign * q;
    Walk w;
    w.at = f.xMajor ? ptrdiff_t(minor) * stride + ptrdiff_t(major)
                    : ptrdiff_t(major) * stride + ptrdiff_t(minor);
    w.majorStep = f.xMajor ? f.majorSign : f.majorSign * stride;
    w.minorStep = f.xMajor ? f.minorSign * stride : f.minorSign;
    w.r = r;
    w.twoRise = 2 * f.rise;
    w.twoLength = 2 * f.length;
    w.count = last - first + 1;
    return w;
}

// The minor step is taken through a mask rather than a branch: along a slope it comes and goes
// in no pattern a predictor could learn.
[[gnu::always_inline]] inline void Paint(uint32_t* pixels, Walk w, uint32_t pixel) {
    for (int64_t n = w.count; n > 0; --n) {
        pixels[w.at] = pixel;
        w.r += w.twoRise;
        int64_t minor = ~((w.r - w.twoLength) >> 63);  // all ones when r reaches 2·length
        w.r -= w.twoLength & minor;
        w.at += w.majorStep + (w.minorStep & minor);
    }
}

// A segment whose two ends lie inside the surface is painted whole from step 0, where m is 0:
// nothing to clip, nothing to divide, and its coordinates differ by less than the surface's size.
[[gnu::always_inline]] inline void DrawWhole(Surface& surface, POINT from, POINT to, uint32_t pixel) {
    int32_t dx = to.x - from.x, dy = to.y - from.y;
    int32_t across = dx < 0 ? -dx : dx, down = dy < 0 ? -dy : dy;
    bool xMajor = across >= down;
    int32_t length = xMajor ? across : down, rise = xMajor ? down : across;
    if (length == 0) return;
    ptrdiff_t stride = surface.width;
    ptrdiff_t xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -stride : stride;
    Walk w;
    w.at = ptrdiff_t(from.y) * stride + from.x;
    w.majorStep = xMajor ? xStep : yStep;
    w.minorStep = xMajor ? yStep : xStep;
    w.r = length - ((xMajor ? dy : dx) > 0 ? 1 : 0);
    w.twoRise = 2 * int64_t(rise);
    w.twoLength = 2 * int64_t(length);
    w.count = length;
    Paint(surface.pixels.data(), w, pixel);
}

// The steps inside `clip` of a segment that crosses its edge, entered at the first of them.
[[gnu::noinline]] void DrawClipped(Surface& surface, const RECT& clip, POINT from, POINT to, uint32_t pixel) {
    Frame f = FrameOf(from, to);
    if (f.length == 0) return;
    int64_t first, last;
    if (!ClipSteps(f, clip, first, last)) return;
    int64_t twoLength = 2 * f.length;
    Wide numerator = Wide(2 * f.rise) * first + (f.length - f.bias);
    int64_t q = int64_t(numerator / twoLength), r = int64_t(numerator % twoLength);
    Paint(surface.pixels.data(), WalkOf(f, surface.width, first, last, q, r), pixel);
}

bool InsideSurface(POINT p, const Surface& s) {
    return uint32_t(p.x) < uint32_t(s.width) && uint32_t(p.y) < uint32_t(s.height);
}

}  // namespace

void DrawSegment(Surface& surface, const RECT& clip, POINT from, POINT to, uint32_t pixel) {
    if (Inside(from, clip) && Inside(to, clip))
        DrawWhole(surface, from, to, pixel);
    else
        DrawClipped(surface, clip, from, to, pixel);
}

namespace {

// Paints from the old position to the new one where the DC may draw. LineTo's result, so
// that LineTo ends in it and keeps no registers of its own for the call.
[[gnu::noinline]] BOOL DrawLineFrom(const DeviceContext& dc, POINT from, const Pen& pen) {
    Surface& surface = *dc.surface;
    surface.Settle();
    POINT to = Position(dc);
    uint32_t pixel = PixelOnSurface(dc, pen.pixel);
    // A star's segment usually lies inside an unclipped frame surface: no clip rectangles then.
    if (!dc.clipped && InsideSurface(from, surface) && InsideSurface(to, surface))
        DrawWhole(surface, from, to, pixel);
    else
        ForEachClipRect(dc, [&](const RECT& clip) { DrawSegment(surface, clip, from, to, pixel); });
    return TRUE;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* target = FindDC(dc);
    if (!target) [[unlikely]]
        return FALSE;
    POINT from = Position(*target);
    SetPosition(*target, x, y);
    const Pen* pen = target->SelectedObject<Pen>(Kind::Pen);
    if (!pen || pen->null) return TRUE;
    // A segment one step long paints its start alone: every dot, and most streaks. On a
    // ready colour surface that needs no clip, that is one store. The differences wrap
    // rather than overflow.
    uint32_t across = uint32_t(x) - uint32_t(from.x) + 1, down = uint32_t(y) - uint32_t(from.y) + 1;
    Surface& surface = *target->surface;
    if ((across <= 2) & (down <= 2) && !target->monochrome && !target->clipped && surface.Settled()) {
        if ((across != 1 || down != 1) && InsideSurface(from, surface)) {
            size_t column = uint32_t(from.x), row = uint32_t(from.y);
            surface.pixels[row * size_t(surface.width) + column] = pen->pixel;
            surface.Written();
        }
        return TRUE;
    }
    return DrawLineFrom(*target, from, *pen);
}
