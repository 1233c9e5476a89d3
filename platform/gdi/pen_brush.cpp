#include "pen_brush.h"

namespace gdi {

constinit PenTable pens;
constinit BrushTable brushes;

}  // namespace gdi

using namespace gdi;

// Only cosmetic solid pens are drawn by this runtime; wider or styled pens are refused rather
// than drawn wrongly. A null pen is the stock one, as on Windows.
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style == PS_SOLID && width <= 1) [[likely]]
        return HPEN(pens.Create(color, false));
    return style == PS_NULL ? HPEN(GetStockObject(NULL_PEN)) : nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return HBRUSH(brushes.Create(color, false)); }
