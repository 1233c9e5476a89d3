// Font objects in the GDI object table: what CreateFontA asked for, realised into a shared
// FontFace the first time text needs it. The stock fonts are the same kind of object, and
// SYSTEM_FONT is what a new DC holds.
#pragma once
#include <windows.h>

#include <memory>

#include "gdi/device_context.h"
#include "font_face.h"
#include "gdi/object_table.h"

namespace gdi {

struct Font : ObjectHeader {
    LogicalFont logical;
    std::shared_ptr<FontFace> face;  // null until first used

    explicit Font(LogicalFont request) : logical(std::move(request)) { type = OBJ_FONT; }
};

class FontTable final : public ObjectTable<Font, Kind::Font> {
public:
    FontTable() { RegisterObjectStore(Kind::Font, *this); }
    HGDIOBJ StockObject(int index) override;
    HGDIOBJ DefaultSelection() override { return StockObject(SYSTEM_FONT); }
};

FontTable& Fonts();

// The face text on `dc` uses: its selected font's, or the system font's for a DC made before
// fonts existed. Null when the font cannot be realised; with no font installed at all the
// process ends with one line on standard error and exit code 1.
FontFace* SelectedFace(DeviceContext& dc);

}  // namespace gdi
