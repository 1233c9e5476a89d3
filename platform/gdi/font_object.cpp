#include "gdi/font_object.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gdi/font_cache.h"

namespace gdi {

namespace {

struct StockFont {
    int index;
    int height;
    int weight;
    const char* faceName;
};

// The platform's stock fonts, mapped like any other request.
constexpr StockFont kStockFonts[] = {
    {SYSTEM_FONT, 16, FW_BOLD, "System"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, "MS Shell Dlg"},
};

// Registered before main, so DCs made before the first font call hold the system font too.
[[maybe_unused]] const FontTable& registeredAtStart = Fonts();

}  // namespace

FontTable& Fonts() {
    static FontTable table;
    return table;
}

HGDIOBJ FontTable::StockObject(int index) {
    static HGDIOBJ made[std::size(kStockFonts)] = {};
    for (size_t i = 0; i < std::size(kStockFonts); ++i) {
        if (kStockFonts[i].index != index) continue;
        if (!made[i]) {
            FontSpec spec;
            spec.height = kStockFonts[i].height;
            spec.weight = kStockFonts[i].weight;
            spec.faceName = kStockFonts[i].faceName;
            made[i] = CreateStock(std::move(spec));
        }
        return made[i];
    }
    return nullptr;
}

FontFace* SelectedFace(DeviceContext& dc) {
    Font* font = dc.SelectedObject<Font>(Kind::Font);
    if (!font) font = Fonts().Find(Fonts().StockObject(SYSTEM_FONT));
    if (!font) return nullptr;
    if (!font->face) font->face = RealizeFont(font->spec);
    return font->face.get();
}

}  // namespace gdi

using namespace gdi;

HFONT WINAPI CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD underline,
                         DWORD strikeOut, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    FontSpec spec;
    spec.height = height;
    spec.width = int(std::min<int64_t>(std::abs(int64_t(width)), INT_MAX));
    spec.weight = weight;
    spec.italic = italic != 0;
    spec.underline = underline != 0;
    spec.strikeOut = strikeOut != 0;
    // The face name is kept as a LOGFONT holds it: at most LF_FACESIZE - 1 bytes.
    if (faceName) spec.faceName.assign(faceName, strnlen(faceName, LF_FACESIZE - 1));
    return HFONT(Fonts().Create(std::move(spec)));
}
