#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <vector>

#include "canvas.h"

namespace {

using gditest::Canvas;

TEST(Objects, NewMemoryDcHoldsStockPenBrushAndMonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);

    // The default bitmap is 1×1 and monochrome: a light grey reads white, a dark one black.
    SetPixel(dc, 0, 0, RGB(128, 128, 128));
    // 128 is 127 steps from white and 128 from black, and 127 is the other way round, so the two
    // greys stand on either side of the limit.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    SetPixel(dc, 0, 0, RGB(127, 127, 127));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);

    // Bitmaps made compatible with it are monochrome too.
    HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ defaultBitmap = SelectObject(dc, mono);
    EXPECT_EQ(GetObjectType(defaultBitmap), DWORD(OBJ_BITMAP));
    // The answer is the colour stored, white in this case, not the one asked for.
    EXPECT_EQ(SetPixel(dc, 3, 3, RGB(0, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));

    SelectObject(dc, defaultBitmap);
    // The brush is still selected, so its deletion is accepted now and completes when the DC, last
    // in the list, goes. DeleteObject takes a DC handle too.
    for (HGDIOBJ object : {HGDIOBJ(mono), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(dc)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST(Objects, CompatibleBitmapsOfAColourDcAreColourAndStartBlack) {
    Canvas canvas(3, 3);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, 2, 2);
    HDC dc = CreateCompatibleDC(canvas.dc);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(Objects, CompatibleBitmapSizes) {
    Canvas canvas(1, 1);
    HDC dc = CreateCompatibleDC(canvas.dc);
    // A throwaway bitmap is selected just to displace the default one and learn its handle.
    HBITMAP first = CreateCompatibleBitmap(canvas.dc, 1, 1);
    HGDIOBJ defaultBitmap = SelectObject(dc, first);
    SelectObject(dc, defaultBitmap);
    DeleteObject(first);

    struct Case {
        int width, height;
        int expectWidth, expectHeight;  // 0: the stock 1×1 bitmap
    };
    // A zero in either direction gives the stock bitmap, and a negative size loses its sign: -3 ×
    // -4 becomes 3 × 4, whose last pixel is (2, 3).
    for (Case c : {Case{0, 0, 0, 0}, Case{0, 5, 0, 0}, Case{5, 0, 0, 0}, Case{-3, -4, 3, 4},
                   Case{-1, 5, 1, 5}, Case{5, -1, 5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, c.width, c.height);
        ASSERT_NE(bitmap, nullptr);
        if (c.expectWidth == 0) {
            EXPECT_EQ(HGDIOBJ(bitmap), defaultBitmap);
            continue;
        }
        SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, c.expectWidth - 1, c.expectHeight - 1), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, c.expectWidth, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, 0, c.expectHeight), CLR_INVALID);
        SelectObject(dc, defaultBitmap);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    // 65536 × 65536 is 2^32 pixels, which a 32-bit product would turn into 0. The call must fail
    // and not answer with the stock bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 1 << 16, 1 << 16), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 2, 2), nullptr);
    DeleteDC(dc);
}

TEST(Objects, BitmapGoesIntoOneMemoryDcAtATime) {
    Canvas canvas(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
    EXPECT_EQ(SelectObject(canvas.dc, canvas.bitmap), HGDIOBJ(canvas.bitmap));  // again into its own DC

    // The stock bitmap is shared by every memory DC.
    HGDIOBJ stockBitmap = SelectObject(other, CreateCompatibleBitmap(canvas.dc, 1, 1));
    // Selecting the stock bitmap back returns the 1×1 bitmap created in the line above, whose
    // handle was not kept anywhere else.
    DeleteObject(SelectObject(other, stockBitmap));
    HDC third = CreateCompatibleDC(nullptr);
    // At this moment the DC named other holds the stock bitmap too, and third has it as its
    // default, so the selection succeeds and returns the same handle.
    EXPECT_EQ(SelectObject(third, stockBitmap), stockBitmap);

    // Surface DCs take no bitmap at all.
    gdi::Surface surface(4, 4);
    HDC window = gdi::CreateSurfaceDC(&surface, gdi::Region(surface.Bounds()));
    HBITMAP loose = CreateCompatibleBitmap(window, 2, 2);
    EXPECT_EQ(GetObjectType(window), DWORD(OBJ_DC));
    EXPECT_EQ(SelectObject(window, loose), nullptr);
    EXPECT_TRUE(gdi::DeleteSurfaceDC(window));
    EXPECT_TRUE(DeleteObject(loose));
    DeleteDC(other);
    DeleteDC(third);
}

TEST(Objects, DeletingASelectedObjectWaitsForItsLastDc) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    SelectObject(first, pen);
    // Deleting a selected pen only marks it: the handle keeps working, and a repeated deletion
    // succeeds. Once second holds the pen too, it is not enough that first lets go; the pen dies
    // when second does.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(second, pen), GetStockObject(BLACK_PEN));  // still selectable, as on Windows
    EXPECT_EQ(SelectObject(first, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    SelectObject(second, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetObjectType(pen), 0u);

    // Deleting the DC lets go of what it holds.
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    HBITMAP bitmap = CreateCompatibleBitmap(first, 2, 2);
    SelectObject(first, brush);
    SelectObject(first, bitmap);
    DeleteObject(brush);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_EQ(GetObjectType(brush), 0u);
    // The DC let go of the bitmap as well, but no one had deleted it, so it lives on and second
    // can take it.
    EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    HGDIOBJ stockBitmap = SelectObject(second, bitmap);
    EXPECT_NE(stockBitmap, nullptr);
    SelectObject(second, stockBitmap);
    DeleteDC(second);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectType(bitmap), 0u);
}

// Objects are made in the slots of deleted ones: what the last one went through, a deletion
// that waited for its DC or a selection, is not the new one's.
TEST(Objects, AnObjectInAReusedSlotStartsAfresh) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HPEN waited = CreatePen(PS_SOLID, 0, RGB(1, 1, 1));
        SelectObject(dc, waited);
        DeleteObject(waited);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        ASSERT_EQ(GetObjectType(waited), 0u);

        HPEN fresh = CreatePen(PS_SOLID, 0, RGB(2, 2, 2));
        SelectObject(dc, fresh);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetObjectType(fresh), DWORD(OBJ_PEN));  // never deleted: still there
        SelectObject(dc, fresh);
        EXPECT_TRUE(DeleteObject(fresh));
        EXPECT_EQ(GetObjectType(fresh), DWORD(OBJ_PEN));  // held: its deletion waits
        SelectObject(dc, GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetObjectType(fresh), 0u);
    }
    DeleteDC(dc);
}

TEST(Objects, StockObjectsAreNeverDestroyed) {
    for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                      BLACK_PEN, NULL_PEN}) {
        SCOPED_TRACE(index);
        HGDIOBJ stock = GetStockObject(index);
        // The pens' indexes follow those of the brushes, so one comparison tells them apart.
        DWORD type = index >= WHITE_PEN ? OBJ_PEN : OBJ_BRUSH;
        EXPECT_EQ(GetObjectType(stock), type);
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetObjectType(stock), type);
        EXPECT_EQ(GetStockObject(index), stock);
    }
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(CreatePen(PS_NULL, 0, RGB(1, 2, 3)), GetStockObject(NULL_PEN));

    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_EQ(GetObjectType(face), DWORD(OBJ_BRUSH));
}

TEST(Objects, GuiResourcesCountLiveCreatedObjectsOnly) {
    HANDLE process = HANDLE(intptr_t(-1));
    // Other objects may be alive already, so the later counts are checked against this one.
    DWORD before = GetGuiResources(process, GR_GDIOBJECTS);
    GetStockObject(GRAY_BRUSH);
    GetSysColorBrush(COLOR_BTNFACE);
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HBITMAP empty = CreateCompatibleBitmap(dc, 0, 0);  // the stock bitmap, not a new object
    // The DC and the pen count; the stock brush, the system colour brush and the stock bitmap do
    // not.
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before + 2);
    SelectObject(dc, pen);
    DeleteObject(pen);
    DeleteObject(empty);
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before + 2);  // the pen is still selected
    // The DC takes the waiting pen with it, so the count falls by two.
    DeleteDC(dc);
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before);
    EXPECT_EQ(GetGuiResources(process, 1), 0u);
}

// Past the table's first block of slots: every object is found, counted and goes stale like
// the first ones, and a freed slot far out is taken again under a new handle.
TEST(Objects, ManyLiveObjectsAreFoundCountedAndRetiredAlike) {
    HANDLE process = HANDLE(intptr_t(-1));
    Canvas canvas(1, 1);
    DWORD before = GetGuiResources(process, GR_GDIOBJECTS);
    std::vector<HPEN> pens;
    for (int i = 0; i < 300; ++i) pens.push_back(CreatePen(PS_SOLID, 0, RGB(i & 0xFF, 0, 0)));
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before + 300);
    EXPECT_EQ(std::set<HPEN>(pens.begin(), pens.end()).size(), pens.size());
    for (HPEN pen : pens) ASSERT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));

    HPEN last = pens.back();
    EXPECT_EQ(SelectObject(canvas.dc, last), GetStockObject(BLACK_PEN));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 1, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(299 & 0xFF, 0, 0));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));

    for (size_t i = 0; i < pens.size(); i += 2) EXPECT_TRUE(DeleteObject(pens[i]));
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before + 150);
    for (size_t i = 0; i < pens.size(); ++i)
        EXPECT_EQ(GetObjectType(pens[i]), i % 2 ? DWORD(OBJ_PEN) : 0u) << i;
    HPEN again = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
    EXPECT_EQ(std::count(pens.begin(), pens.end(), again), 0);
    EXPECT_EQ(SelectObject(canvas.dc, pens[pens.size() - 2]), nullptr);  // deleted
    DeleteObject(again);
    for (size_t i = 1; i < pens.size(); i += 2) EXPECT_TRUE(DeleteObject(pens[i]));
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before);
}

}  // namespace
