/*
 * Checks the text state of a DC: colours, background mode, font metrics and text extents, and what
 * the calls return when the DC handle is bad. The setters return the value they replace, so a
 * chain of calls reveals both the defaults and what was stored. Fresh memory DCs are used
 * throughout, and no test draws visible text.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// This face is not installed, so the numbers expected below are those of its substitute, DejaVu
// Sans at height 15.
HFONT OverlayFont() {
    return CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Acknowledge -ZTQ-");
}

TEST(TextAttributes, DefaultsAndPreviousValues) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 255, 255)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // The refused mode returns 0 and must not be stored, which the next line confirms by reading
    // TRANSPARENT back.
    EXPECT_EQ(SetBkMode(dc, 5), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    DeleteDC(dc);
}

TEST(TextAttributes, OverlayFontMetricsAndExtents) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = OverlayFont();
    SelectObject(dc, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmItalic, 0);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

    // Starts at -1 so that a call that reports success without writing the size is noticed.
    SIZE size{-1, -1};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hello, World ", 13, &size));
    // The letters add up as 34 for "Hello", 8 for the comma and space, 38 for "World" and 4 for
    // the trailing space, 84 in all.
    EXPECT_EQ(size.cx, 84);
    EXPECT_EQ(size.cy, 15);
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hello", 3, &size));
    // Just the first 3 characters count: 'H', 'e' and 'l'.
    EXPECT_EQ(size.cx, 10 + 8 + 4);
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "", 0, &size));
    EXPECT_EQ(size.cx, 0);
    // A length of 0 succeeds with no height either, not the height of one line.
    EXPECT_EQ(size.cy, 0);
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, nullptr));
    EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
    // The DC goes first, as it still has the font selected.
    DeleteDC(dc);
    DeleteObject(font);
}

TEST(TextAttributes, NewDcMeasuresInTheSystemFont) {
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_GE(tm.tmHeight, 11) << "an em of 11 pixels";
    DeleteDC(dc);
}

// Every text call on a handle that is not a live DC fails the way it does on Windows.
TEST(TextAttributes, CallsOnStaleOrWrongHandlesFail) {
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    HFONT font = OverlayFont();
    // Four ways to be wrong: no handle, one that has died, a live object of another type and a
    // number that was never handed out. The font stays alive during the loop, so a failing
    // SelectObject is due to the DC handle and not to the font.
    const std::vector<std::pair<std::string, HDC>> handles = {
        {"null", nullptr}, {"deleted DC", deleted}, {"font", HDC(font)}, {"made up", HDC(uintptr_t(0x1234))}};
    for (const auto& [name, dc] : handles) {
        TEXTMETRICA tm;
        SIZE size;
        RECT rect{0, 0, 10, 10};
        EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID) << name;
        EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID) << name;
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0) << name;
        EXPECT_EQ(GetBkMode(dc), 0) << name;
        EXPECT_FALSE(GetTextMetricsA(dc, &tm)) << name;
        EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, &size)) << name;
        EXPECT_EQ(DrawTextA(dc, "A", -1, &rect, DT_CALCRECT), 0) << name;
        EXPECT_EQ(DrawTextA(dc, "A", -1, &rect, 0), 0) << name;
        EXPECT_EQ(SelectObject(dc, font), nullptr) << name;
    }
    DeleteObject(font);
}

}  // namespace
