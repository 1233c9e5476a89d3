// Stock pens and brushes and the system colours. All are made on first use and shared by the
// whole process.
#include <array>

#include "pen_brush.h"

namespace gdi {

namespace {

struct StockColor {
    int index;
    COLORREF color;
    bool null;
};

constexpr std::array<StockColor, 6> kStockBrushes{{
    {WHITE_BRUSH, RGB(255, 255, 255), false},
    {LTGRAY_BRUSH, RGB(192, 192, 192), false},
    {GRAY_BRUSH, RGB(128, 128, 128), false},
    {DKGRAY_BRUSH, RGB(64, 64, 64), false},
    {BLACK_BRUSH, RGB(0, 0, 0), false},
    {NULL_BRUSH, RGB(0, 0, 0), true},
}};

constexpr std::array<StockColor, 3> kStockPens{{
    {WHITE_PEN, RGB(255, 255, 255), false},
    {BLACK_PEN, RGB(0, 0, 0), false},
    {NULL_PEN, RGB(0, 0, 0), true},
}};

// The system colours the programs use, with Windows' default scheme.
constexpr std::array<StockColor, 1> kSystemColors{{
    {COLOR_BTNFACE, RGB(240, 240, 240), false},
}};

template <size_t N>
const StockColor* FindColor(const std::array<StockColor, N>& colors, int index) {
    for (const StockColor& c : colors)
        if (c.index == index) return &c;
    return nullptr;
}

// The handles of one set of stock objects, each made the first time it is asked for.
template <typename Table, size_t N>
HGDIOBJ StockHandle(Table& table, const std::array<StockColor, N>& colors, std::array<HGDIOBJ, N>& made,
                    int index) {
    const StockColor* c = FindColor(colors, index);
    if (!c) return nullptr;
    HGDIOBJ& handle = made[size_t(c - colors.data())];
    if (!handle) handle = table.CreateStock(c->color, c->null);
    return handle;
}

}  // namespace

HGDIOBJ PenTable::StockObject(int index) {
    static std::array<HGDIOBJ, kStockPens.size()> made{};
    return StockHandle(*this, kStockPens, made, index);
}

HGDIOBJ BrushTable::StockObject(int index) {
    static std::array<HGDIOBJ, kStockBrushes.size()> made{};
    return StockHandle(*this, kStockBrushes, made, index);
}

Brush* FindFillBrush(HBRUSH brush) {
    constexpr uintptr_t kLastSystemColorBrush = 31;
    if (uintptr_t(brush) != 0 && uintptr_t(brush) <= kLastSystemColorBrush)
        brush = GetSysColorBrush(int(uintptr_t(brush) - 1));
    return brushes.Find(brush);
}

}  // namespace gdi

using namespace gdi;

DWORD WINAPI GetSysColor(int index) {
    const StockColor* c = FindColor(kSystemColors, index);
    return c ? c->color : 0;
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    static std::array<HGDIOBJ, kSystemColors.size()> made{};
    return HBRUSH(StockHandle(brushes, kSystemColors, made, index));
}
