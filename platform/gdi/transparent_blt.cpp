// TransparentBlt: a copy that leaves the target alone wherever the source has the key colour
// exactly. A copy between different sizes picks the nearest source pixel; source pixels outside
// the source bitmap read as black, as on Windows.
#include <algorithm>
#include <cstring>

#include "blit.h"
#include "fill.h"

namespace gdi {

namespace {

// Which source pixel, counted from the source rectangle's edge, target pixel i shows: the one
// under the target pixel's centre, a centre on a boundary taking the lower one.
struct Axis {
    int64_t target, source;

    int64_t operator()(int64_t i) const {
        if (target == source) return i;
        return int64_t((__int128(2 * i + 1) * source - 1) / (2 * target));
    }
};

// Keyed rows go eight pixels at a time, built twice: AVX2 is taken where an x86 processor has
// it. (Sixteen at a time, as one vector wider than AVX2's registers, went through the stack
// and took three times as long.)
#if defined(__x86_64__) || defined(__i386__)
#define STARFIELD_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define STARFIELD_WIDE_VECTORS
#endif
using Pixels = uint32_t __attribute__((vector_size(32)));
constexpr size_t kLanes = sizeof(Pixels) / sizeof(uint32_t);

// Whether all `count` pixels are the key, in a pass that only reads.
[[gnu::always_inline]] inline bool OnlyKey(const uint32_t* from, size_t count, uint32_t key) {
    const Pixels keys = Pixels{} + key;
    Pixels others{};
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels source;
        std::memcpy(&source, from + i, sizeof source);
        others |= source ^ keys;
    }
    for (; i < count; ++i) others[0] |= from[i] ^ key;
    uint64_t words[sizeof others / sizeof(uint64_t)];
    std::memcpy(words, &others, sizeof others);
    uint64_t any = 0;
    for (uint64_t w : words) any |= w;
    return any == 0;
}

// Pixels of one row that are not the key replace the target's: each target pixel is written
// back kept or replaced, with no branch per pixel. A row of key pixels alone leaves the target
// untouched, unread: most of a text layer's rows are such.
STARFIELD_WIDE_VECTORS void KeyRow(uint32_t* to, const uint32_t* from, size_t count, uint32_t key) {
    if (OnlyKey(from, count, key)) return;
    const Pixels keys = Pixels{} + key;
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels source, target;
        std::memcpy(&source, from + i, sizeof source);
        std::memcpy(&target, to + i, sizeof target);
        Pixels keep = Pixels(source == keys);
        target = (target & keep) | (source & ~keep);
        std::memcpy(to + i, &target, sizeof target);
    }
    for (; i < count; ++i)
        if (from[i] != key) to[i] = from[i];
}

// A copy of one size between two colour surfaces: the target's `part` from the source at
// offset (dx, dy). Source pixels outside the source are black.
void CopyKeyedUnscaled(Surface& target, const RECT& part, const Surface& source, int64_t dx, int64_t dy,
                       uint32_t key) {
    if (IsEmptyRect(part)) return;
    // The columns whose source pixel lies inside the source, clamped to the part.
    int64_t inLeft = std::clamp<int64_t>(-dx, part.left, part.right);
    int64_t inRight = std::clamp<int64_t>(source.width - dx, inLeft, part.right);
    for (LONG row = part.top; row < part.bottom; ++row) {
        uint32_t* to = target.Row(row);
        int64_t sy = row + dy;
        if (sy < 0 || sy >= source.height) {
            if (key != 0) std::fill(to + part.left, to + part.right, 0u);
            continue;
        }
        if (key != 0) {
            // Black from outside the source shows, as it is not the key.
            std::fill(to + part.left, to + inLeft, 0u);
            std::fill(to + inRight, to + part.right, 0u);
        }
        if (inLeft < inRight)
            KeyRow(to + inLeft, source.Row(int32_t(sy)) + (inLeft + dx), size_t(inRight - inLeft), key);
    }
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, UINT keyColor) {
    const DeviceContext* target = FindDC(dest);
    const DeviceContext* from = FindDC(source);
    if (!target || !from || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;

    uint32_t key = PixelFor(*from, keyColor);
    PixelMap map = MapBetween(*from, *target);
    RECT area = ExtentRect(x, y, width, height);
    bool unscaled = width == sourceWidth && height == sourceHeight && map.mode == PixelMap::Mode::Same;
    RECT written;
    if (unscaled && from->surface != target->surface && WrittenArea(*target, area, written)) {
        if (IsEmptyRect(written)) return TRUE;
        Surface& to = *target->surface;
        Surface& pixels = *from->surface;
        if (deferredCopyTarget && deferredCopyTarget != &to) CompleteDeferredCopy();
        int64_t dx = int64_t(sourceX) - x, dy = int64_t(sourceY) - y;
        uint64_t result = NameOfResult(CopyRecipe{
            CopyRecipe::Kind::Keyed, pixels.content, ContentAfterDeferredCopy(to), written.left, written.top,
            written.right, written.bottom, dx, dy, key, pixels.width, pixels.height, to.width, to.height});
        // The target may still hold what this copy makes, from before a copy deferred onto it.
        if (to.content == result) {
            DropDeferredCopy(to);
            return TRUE;
        }
        pixels.SettleToRead();
        to.Settle();
        CopyKeyedUnscaled(to, written, pixels, dx, dy, key);
        to.content = result;
        return TRUE;
    }

    from->surface->SettleToRead();
    target->surface->Settle();
    // A copy within one surface reads what was there before it began.
    Surface snapshot;
    const Surface* pixels = from->surface;
    if (pixels == target->surface) pixels = &(snapshot = *from->surface);
    if (unscaled) {
        ForEachClipRect(*target, [&](const RECT& clip) {
            CopyKeyedUnscaled(*target->surface, IntersectRects(area, clip), *pixels, int64_t(sourceX) - x,
                              int64_t(sourceY) - y, key);
        });
        return TRUE;
    }
    Axis across{width, sourceWidth}, down{height, sourceHeight};
    ForEachClipRect(*target, [&](const RECT& clip) {
        RECT part = IntersectRects(area, clip);
        for (LONG row = part.top; row < part.bottom; ++row) {
            int64_t sy = sourceY + down(int64_t(row) - y);
            const uint32_t* sourceRow = sy >= 0 && sy < pixels->height ? pixels->Row(int32_t(sy)) : nullptr;
            uint32_t* to = target->surface->Row(row);
            for (LONG col = part.left; col < part.right; ++col) {
                int64_t sx = sourceX + across(int64_t(col) - x);
                uint32_t pixel = sourceRow && sx >= 0 && sx < pixels->width ? sourceRow[sx] : 0;
                if (pixel != key) to[col] = map(pixel);
            }
        }
    });
    return TRUE;
}
