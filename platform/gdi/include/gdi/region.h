// A set of pixels as disjoint rectangles: window update regions and the clip of device
// contexts that draw on a window. Rectangles are right- and bottom-exclusive.
#pragma once
#include <windows.h>

#include <vector>

namespace gdi {

bool IsEmptyRect(const RECT& rect);
RECT IntersectRects(const RECT& a, const RECT& b);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect) { Add(rect); }

    void Add(const RECT& rect);
    void Subtract(const RECT& rect);
    void IntersectWith(const RECT& rect);
    void Clear() { rects_.clear(); }

    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(LONG x, LONG y) const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return rects_; }

private:
    std::vector<RECT> rects_;
};

}  // namespace gdi
