#include "font_object.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "font_cache.h"
#include "font_matching.h"

namespace gdi {

namespace {

struct StockFont {
    int index;
    int height;
    int weight;
    const char* faceName;
};

// Windows' stock fonts, mapped like any other request.
constexpr StockFont kStockFonts[] = {
    {SYSTEM_FONT, 16, FW_BOLD, "System"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, "MS Shell Dlg"},
};

// Text is part of what the program shows: without any font to draw it in, the program
// cannot be what it is, so it ends as a start without a window does.
[[noreturn]] void ExitWithoutFonts() {
    std::fputs("starfield: cannot draw text: no font is installed\n", stderr);
    ExitProcess(1);
}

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
            LogicalFont logical;
            logical.height = kStockFonts[i].height;
            logical.weight = kStockFonts[i].weight;
            logical.faceName = kStockFonts[i].faceName;
            made[i] = CreateStock(std::move(logical));
        }
        return made[i];
    }
    return nullptr;
}

FontFace* SelectedFace(DeviceContext& dc) {
    Font* font = dc.SelectedObject<Font>(Kind::Font);
    if (!font) font = Fonts().Find(Fonts().StockObject(SYSTEM_FONT));
    if (!font) return nullptr;
    if (!font->face) font->face = RealizeFont(font->logical);
    if (!font->face && !MatchFontFile(FontRequest{})) ExitWithoutFonts();
    return font->face.get();
}

}  // namespace gdi

using namespace gdi;

HFONT WINAPI CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD underline,
                         DWORD strikeOut, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    LogicalFont logical;
    logical.height = height;
    logical.width = int(std::min<int64_t>(std::abs(int64_t(width)), INT_MAX));
    logical.weight = weight;
    logical.italic = italic != 0;
    logical.underline = underline != 0;
    logical.strikeOut = strikeOut != 0;
    // The face name is kept as a LOGFONT holds it: at most LF_FACESIZE - 1 bytes.
    if (faceName) logical.faceName.assign(faceName, strnlen(faceName, LF_FACESIZE - 1));
    return HFONT(Fonts().Create(std::move(logical)));
}
