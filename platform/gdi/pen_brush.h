// Pens and brushes: the colours that lines and fills paint with. Cosmetic solid pens (width 0
// or 1) and null pens; solid and null brushes. Stock ones and system-colour brushes live for the
// whole process.
#pragma once
#include <windows.h>

#include "gdi/object_table.h"
#include "gdi/surface.h"

namespace gdi {

struct Pen : ObjectHeader {
    bool null;
    uint32_t pixel;  // what it paints on a colour surface, worked out once for all its lines

    Pen(COLORREF color, bool isNull) : ObjectHeader(OBJ_PEN), null(isNull), pixel(PixelOfColorRef(color)) {}
};

struct Brush : ObjectHeader {
    COLORREF color;
    bool null;

    Brush(COLORREF c, bool isNull) : ObjectHeader(OBJ_BRUSH), color(c), null(isNull) {}
};

class PenTable final : public ObjectTable<Pen, Kind::Pen> {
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
