#include "pen_brush.h"

namespace gdi {

constinit PenTable pens;
constinit BrushTable brushes;

}  // namespace gdi

using namespace gdi;

// Only cosmetic solid pens are drawn by this runtime; wider or styled pens are refused rather
// than drawn wrongly. A null pen is the stock one, as on Windows.
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style == PS_NULL) return HPEN(GetStockObject(NULL_PEN));
    if (style != PS_SOLID || width > 1) return nullptr;
    return HPEN(pens.Create(color, false));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return HBRUSH(brushes.Create(color, false)); }
