/*
 * Holds an area as a list of half-open rectangles: the left and top edges belong to it, the right
 * and bottom do not. The list stays disjoint because Add first cuts the new rectangle out through
 * Subtract, which splits the stored ones with AppendDifference. IntersectWith only shrinks
 * rectangles, so it keeps them disjoint too. Contains and Bounds scan the list as it stands.
 */
#include "gdi/region.h"

#include <algorithm>

namespace gdi {

bool IsEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Rectangles that merely touch do not overlap: right 5 against left 5 gives zero width, answered
// as all zeros.
RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmptyRect(r)) return RECT{0, 0, 0, 0};
    return r;
}

namespace {

// The parts of `from` outside `cut`: up to four disjoint bands.
void AppendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
    RECT overlap = IntersectRects(from, cut);
    if (IsEmptyRect(overlap)) {
        out.push_back(from);
        return;
    }
    // The top and bottom bands take the full width and the side bands only the overlap's height,
    // so no corner lands in two bands. Cutting (3,3,6,6) from (0,0,10,10) leaves (0,0,10,3),
    // (0,6,10,10), (0,3,3,6) and (6,3,10,6).
    if (from.top < overlap.top) out.push_back(RECT{from.left, from.top, from.right, overlap.top});
    if (overlap.bottom < from.bottom) out.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
    if (from.left < overlap.left) out.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < from.right)
        out.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
}

}  // namespace

void Region::Add(const RECT& rect) {
    if (IsEmptyRect(rect)) return;
    // Keep the rectangles disjoint: the new one replaces what it covers.
    Subtract(rect);
    rects_.push_back(rect);
}

void Region::Subtract(const RECT& rect) {
    if (IsEmptyRect(rect) || rects_.empty()) return;
    std::vector<RECT> remaining;
    remaining.reserve(rects_.size() + 4);
    for (const RECT& r : rects_) AppendDifference(r, rect, remaining);
    rects_ = std::move(remaining);
}

void Region::IntersectWith(const RECT& rect) {
    std::vector<RECT> kept;
    for (const RECT& r : rects_) {
        RECT overlap = IntersectRects(r, rect);
        if (!IsEmptyRect(overlap)) kept.push_back(overlap);
    }
    rects_ = std::move(kept);
}

bool Region::Contains(LONG x, LONG y) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    // Starting from a stored rectangle, not from zeros, keeps the origin out of the bounds.
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

}  // namespace gdi
