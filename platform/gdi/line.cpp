#include "gdi/line.h"

#include <algorithm>
#include <cstdlib>

#include "gdi/device_context.h"
#include "gdi/pen_brush.h"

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

}  // namespace

void DrawSegment(Surface& surface, const RECT& clip, POINT from, POINT to, uint32_t pixel) {
    Frame f = FrameOf(from, to);
    if (f.length == 0) return;
    // Walk steps first … last with m(i) = q and remainder r in [0, 2·length). A segment whose two
    // ends lie inside needs no clipping and starts at step 0, where m is 0.
    int64_t twoLength = 2 * f.length, twoRise = 2 * f.rise;
    int64_t first = 0, last = f.length - 1, q = 0, r = f.length - f.bias;
    if (!(Inside(from, clip) && Inside(to, clip))) {
        if (!ClipSteps(f, clip, first, last)) return;
        Wide numerator = Wide(twoRise) * first + r;
        q = int64_t(numerator / twoLength);
        r = int64_t(numerator % twoLength);
    }
    int64_t major = f.major0 + f.majorSign * first, minor = f.minor0 + f.minorSign * q;
    ptrdiff_t stride = surface.width;
    ptrdiff_t at = f.xMajor ? ptrdiff_t(minor) * stride + ptrdiff_t(major)
                            : ptrdiff_t(major) * stride + ptrdiff_t(minor);
    ptrdiff_t majorStep = f.xMajor ? f.majorSign : f.majorSign * stride;
    ptrdiff_t minorStep = f.xMajor ? f.minorSign * stride : f.minorSign;
    uint32_t* pixels = surface.pixels.data();
    for (int64_t n = last - first; n >= 0; --n) {
        pixels[at] = pixel;
        at += majorStep;
        r += twoRise;
        if (r >= twoLength) {
            r -= twoLength;
            at += minorStep;
        }
    }
}

}  // namespace gdi

using namespace gdi;

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* target = FindDC(dc);
    if (!target) return FALSE;
    const Pen* pen = target->SelectedObject<Pen>(Kind::Pen);
    POINT to{x, y};
    if (pen && !pen->null) {
        uint32_t pixel = PixelFor(*target, pen->color);
        ForEachClipRect(*target, [&](const RECT& clip) {
            DrawSegment(*target->surface, clip, target->position, to, pixel);
        });
    }
    target->position = to;
    return TRUE;
}
