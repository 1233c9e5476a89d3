// Pens and brushes: the colours that lines and fills paint with. Cosmetic solid pens (width 0
// or 1) and null pens; solid and null brushes. Stock ones and system-colour brushes live for the
// whole process.
#pragma once
#include <windows.h>

#include <cassert>

#include "gdi/object_table.h"
#include "gdi/surface.h"

namespace gdi {

// A frame makes and deletes a pen per star, so pens rest in their slots between uses: a new
// pen writes its pixel alone. At rest a pen is held by no DC and its deletion is not pending.
struct Pen : ObjectHeader {
    bool null = false;
    uint32_t pixel = 0;  // what it paints on a colour surface, worked out once for all its lines

    constexpr Pen() : ObjectHeader(OBJ_PEN) {}
    void Claim(COLORREF color, bool isNull) {
        pixel = PixelOfColorRef(color);
        if (isNull) null = true;  // only a stock pen is null, and stock objects never rest
    }
    // Read before it is cleared: most pens are deleted when no DC holds them, and then there is
    // nothing to store.
    void Rest() {
        assert(selections == 0);
        if (deletePending) deletePending = false;
    }
};

struct Brush : ObjectHeader {
    COLORREF color;
    bool null;

    Brush(COLORREF c, bool isNull) : ObjectHeader(OBJ_BRUSH), color(c), null(isNull) {}
};

class PenTable final : public ObjectTable<Pen, Kind::Pen, kernel::RestingHolder<Pen>> {
public:
    HGDIOBJ StockObject(int index) override;
    HGDIOBJ DefaultSelection() override { return StockObject(BLACK_PEN); }
};

class BrushTable final : public ObjectTable<Brush, Kind::Brush> {
public:
    HGDIOBJ StockObject(int index) override;
    HGDIOBJ DefaultSelection() override { return StockObject(WHITE_BRUSH); }
};

extern PenTable pens;
extern BrushTable brushes;

// FillRect's brush argument: a brush handle, or a system colour index + 1.
Brush* FindFillBrush(HBRUSH brush);

}  // namespace gdi
