/*
 * Follows font handles through their life: created, selected into a DC, replaced, deleted.
 * CellHeight serves as the probe for which font a DC really uses, since the fonts compared have
 * different heights and the system font answers 16. Fonts are normally selected out before they
 * are deleted, because deleting a selected one takes effect only when it is replaced.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>

namespace {

HFONT Font(int height, const char* face = "DejaVu Sans") {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Returns -1 when the metrics call fails, a value that no expected height equals.
LONG CellHeight(HDC dc) {
    TEXTMETRICA tm{};
    return GetTextMetricsA(dc, &tm) ? tm.tmHeight : -1;
}

TEST(FontObjects, SelectSwapsFontsAndReturnsThePreviousOne) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT small = Font(12);
    HFONT large = Font(30);
    EXPECT_EQ(GetObjectType(small), DWORD(OBJ_FONT));
    // Each SelectObject returns the font it pushes out, so the three calls form a chain that
    // starts and ends at the system font.
    EXPECT_EQ(SelectObject(dc, small), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(CellHeight(dc), 12);
    EXPECT_EQ(SelectObject(dc, large), small);
    EXPECT_EQ(CellHeight(dc), 30);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), large);
    EXPECT_EQ(CellHeight(dc), 16);
    EXPECT_TRUE(DeleteObject(small));
    EXPECT_TRUE(DeleteObject(large));
    DeleteDC(dc);
}

TEST(FontObjects, StockFontsAreFontsThatSurviveDeletion) {
    for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        EXPECT_EQ(GetObjectType(stock), DWORD(OBJ_FONT)) << index;
        // Deleting a stock font reports success but changes nothing: the handle keeps its type and
        // is handed out again.
        EXPECT_TRUE(DeleteObject(stock)) << index;
        EXPECT_EQ(GetObjectType(stock), DWORD(OBJ_FONT)) << index;
        EXPECT_EQ(GetStockObject(index), stock) << index;
    }
}

TEST(FontObjects, DeletedFontHandlesGoStale) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = Font(15);
    ASSERT_TRUE(DeleteObject(font));
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(CellHeight(dc), 16) << "the DC keeps its font";

    // Deleted while selected, a font serves its DC until it is replaced, then goes.
    HFONT selected = Font(20);
    SelectObject(dc, selected);
    EXPECT_TRUE(DeleteObject(selected));
    EXPECT_EQ(CellHeight(dc), 20);
    // The replaced handle is still returned although it was already deleted; this swap is what
    // finally ends it, as the type 0 below shows.
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), selected);
    EXPECT_EQ(GetObjectType(selected), 0u);
    DeleteDC(dc);
}

TEST(FontObjects, AnyFaceNameMapsToAnInstalledFont) {
    const std::string longName(100, 'x');
    HDC dc = CreateCompatibleDC(nullptr);
    // The cast gives the list one element type, since nullptr and the strings would not deduce to
    // the same one.
    for (const char* face : {static_cast<const char*>(nullptr), "", "Acknowledge -ZTQ-", longName.c_str()}) {
        HFONT font = Font(15, face);
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        EXPECT_EQ(CellHeight(dc), 15);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    DeleteDC(dc);
}

// Out-of-range requests still make a usable font, drawn at a bounded size.
TEST(FontObjects, ExtremeRequestsGiveBoundedFonts) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Each row is height, width and weight. INT_MIN is included because its negation does not fit
    // in an int, so code that flips the sign of a negative height or width must handle it first.
    const int requests[][3] = {{INT_MIN, 0, 0}, {INT_MAX, 0, 0}, {15, INT_MIN, -5}, {15, INT_MAX, 5000}};
    for (const auto& r : requests) {
        HFONT font = CreateFontA(r[0], r[1], 0, 0, r[2], 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(dc, &tm)) << r[0] << " " << r[1];
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LE(tm.tmHeight, 1400);
        EXPECT_LE(tm.tmAveCharWidth, 1024);
        RECT rect{0, 0, 0, 0};
        EXPECT_EQ(DrawTextA(dc, "Ag", -1, &rect, DT_CALCRECT), tm.tmHeight);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    DeleteDC(dc);
}

// A program that makes, uses and frees fonts over and over holds a constant number of objects.
TEST(FontObjects, ObjectCountStaysConstantOverManyCycles) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Taken after the DC exists, so the DC is not part of the difference. The check in the first
    // round shows that the counter does see a live font; without it a counter stuck at one value
    // would pass.
    const DWORD before = GetGuiResources(nullptr, GR_GDIOBJECTS);
    for (int i = 0; i < 2000; ++i) {
        HFONT font = Font(10 + i % 7);
        HGDIOBJ previous = SelectObject(dc, font);
        RECT rect{0, 0, 0, 0};
        DrawTextA(dc, "cycle", -1, &rect, DT_CALCRECT);
        if (i == 0) {
            EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before + 1);
        }
        // Putting the old font back first lets the deletion happen at once and keeps the count
        // level.
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before);
    DeleteDC(dc);
}

}  // namespace
