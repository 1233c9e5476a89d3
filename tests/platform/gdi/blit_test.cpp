/*
 * Checks rectangle fills and block copies by the exact pixels they leave. Tests paint small Canvas
 * bitmaps, or a gdi::Surface through a clipped DC, then compare them with rows of letters from
 * Picture or with single GetPixel results. Backgrounds are refilled between steps where a leftover
 * pixel could hide a wrong edge. The cases centre on clipping, negative extents, overlap, refused
 * arguments and conversion through the DC's colours.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "canvas.h"
#include "gdi/device_context.h"

namespace {

using namespace gditest;
using Rows = std::vector<std::string>;
// In the expected pictures each string is one row from the top, with one letter per pixel.
const std::map<COLORREF, char> kLetters{{kRed, 'r'}, {kGreen, 'g'}, {kBlack, 'k'}, {kWhite, 'w'}};

TEST(FillRect, PaintsTheRectangleClippedToTheBitmap) {
    Canvas canvas(6, 4);
    canvas.Fill(kRed);
    HBRUSH green = CreateSolidBrush(kGreen);
    // Right and bottom are exclusive: columns -2 to 2 are cut to 0 to 2, and rows 1 to 9 to 1 to
    // 3.
    RECT r{-2, 1, 3, 10};
    EXPECT_EQ(FillRect(canvas.dc, &r, green), 1);
    EXPECT_EQ(Picture(canvas.dc, 6, 4, kLetters), (Rows{"rrrrrr", "gggrrr", "gggrrr", "gggrrr"}));

    // An inverted rectangle covers the pixels from its right + 1 to its left, as Windows does.
    canvas.Fill(kRed);
    // Left 5 and right 2 give columns 3 to 5; top 3 and bottom 1 give rows 2 and 3.
    RECT inverted{5, 3, 2, 1};
    FillRect(canvas.dc, &inverted, green);
    EXPECT_EQ(Picture(canvas.dc, 6, 4, kLetters), (Rows{"rrrrrr", "rrrrrr", "rrrggg", "rrrggg"}));
    DeleteObject(green);
}

TEST(FillRect, BrushArguments) {
    Canvas canvas(2, 1);
    RECT r{0, 0, 1, 1};
    canvas.Fill(kRed);
    // A system colour index plus one may stand in for a brush handle.
    EXPECT_EQ(FillRect(canvas.dc, &r, HBRUSH(uintptr_t(COLOR_BTNFACE + 1))), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(240, 240, 240));
    // The null brush counts as success but paints nothing, so the grey from the step before
    // remains.
    EXPECT_EQ(FillRect(canvas.dc, &r, HBRUSH(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(240, 240, 240));
    // A null handle, a pen and the value 31 must each return 0 and leave the pixel untouched.
    for (HBRUSH bad : {HBRUSH(nullptr), HBRUSH(GetStockObject(BLACK_PEN)), HBRUSH(uintptr_t(31))}) {
        EXPECT_EQ(FillRect(canvas.dc, &r, bad), 0);
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(240, 240, 240));
    }
    struct Stock {
        int index;
        COLORREF color;
    };
    for (Stock s : {Stock{WHITE_BRUSH, RGB(255, 255, 255)}, Stock{LTGRAY_BRUSH, RGB(192, 192, 192)},
                    Stock{GRAY_BRUSH, RGB(128, 128, 128)}, Stock{DKGRAY_BRUSH, RGB(64, 64, 64)},
                    Stock{BLACK_BRUSH, RGB(0, 0, 0)}}) {
        FillRect(canvas.dc, &r, HBRUSH(GetStockObject(s.index)));
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), s.color) << s.index;
    }
    // This pixel lies just outside r, so it must have kept its red through all the fills above.
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), kRed);
}

TEST(BitBlt, CopiesOnlyWhatLiesInsideSourceAndTarget) {
    Canvas source(4, 4), target(8, 8);
    source.Fill(kGreen);
    target.Fill(kRed);
    // Target x 1 pairs with source x -2, so source columns 0 to 3 land on 3 to 6. Vertically,
    // source rows 0 to 3 land on 2 to 5.
    EXPECT_TRUE(BitBlt(target.dc, 1, 1, 6, 6, source.dc, -2, -1, SRCCOPY));
    EXPECT_EQ(Picture(target.dc, 8, 8, kLetters), (Rows{"rrrrrrrr", "rrrrrrrr", "rrrggggr", "rrrggggr",
                                                        "rrrggggr", "rrrggggr", "rrrrrrrr", "rrrrrrrr"}));

    target.Fill(kRed);
    // Here the source position is the target's plus 3, so target (0, 0) reads source (3, 3) and
    // everything further right or down falls outside the source.
    EXPECT_TRUE(BitBlt(target.dc, -2, -2, 6, 6, source.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(Picture(target.dc, 3, 3, kLetters), (Rows{"grr", "rrr", "rrr"}));

    // Negative extents cover the pixels before the position, on both sides.
    target.Fill(kRed);
    // Width -3 from x 4 covers target columns 2 to 4, and height -2 covers rows 3 and 4. The
    // source side is columns 0 to 2 and rows 1 and 2, all inside the bitmap.
    EXPECT_TRUE(BitBlt(target.dc, 4, 4, -3, -2, source.dc, 2, 2, SRCCOPY));
    EXPECT_EQ(Picture(target.dc, 6, 6, kLetters),
              (Rows{"rrrrrr", "rrrrrr", "rrrrrr", "rrgggr", "rrgggr", "rrrrrr"}));
}

TEST(BitBlt, CopiesPixelsExactly) {
    Canvas source(3, 2), target(3, 2);
    // Six different colours with unequal channels, so a shifted pixel or swapped channels would
    // show.
    for (int i = 0; i < 6; ++i) SetPixel(source.dc, i % 3, i / 3, RGB(i, 100 + i, 200 + i));
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, 3, 2, source.dc, 0, 0, SRCCOPY));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(target.dc, i % 3, i / 3), RGB(i, 100 + i, 200 + i));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
    Canvas canvas(8, 8);
    struct Case {
        int x, y, w, h, sx, sy;
        bool vertical;
        std::vector<int> expect;
    };
    // The cases shift right, left, down and up. In the first, pixels 0 to 4 move to 2 to 6; a
    // plain ascending copy would reread its own output and give 0 1 0 1 0 1 0 7.
    for (const Case& c : {Case{2, 0, 5, 1, 0, 0, false, {0, 1, 0, 1, 2, 3, 4, 7}},
                          Case{0, 0, 5, 1, 2, 0, false, {2, 3, 4, 5, 6, 5, 6, 7}},
                          Case{0, 2, 1, 5, 0, 0, true, {0, 1, 0, 1, 2, 3, 4, 7}},
                          Case{0, 0, 1, 5, 0, 2, true, {2, 3, 4, 5, 6, 5, 6, 7}}}) {
        // Pixel i holds the value i, rewritten before each case because the last copy changed the
        // line.
        for (int i = 0; i < 8; ++i) SetPixel(canvas.dc, c.vertical ? 0 : i, c.vertical ? i : 0, COLORREF(i));
        BitBlt(canvas.dc, c.x, c.y, c.w, c.h, canvas.dc, c.sx, c.sy, SRCCOPY);
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            got.push_back(int(GetPixel(canvas.dc, c.vertical ? 0 : i, c.vertical ? i : 0)));
        EXPECT_EQ(got, c.expect);
    }
}

TEST(BitBlt, PatCopyPaintsTheSelectedBrushWithoutASource) {
    Canvas canvas(8, 8);
    canvas.Fill(kRed);
    HBRUSH green = CreateSolidBrush(kGreen);
    HGDIOBJ previous = SelectObject(canvas.dc, green);
    // The extents reach back from (6, 5), so columns 4 to 6 and rows 4 and 5 are painted.
    EXPECT_TRUE(BitBlt(canvas.dc, 6, 5, -3, -2, nullptr, 0, 0, PATCOPY));
    EXPECT_EQ(Picture(canvas.dc, 8, 7, kLetters),
              (Rows{"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrgggr", "rrrrgggr", "rrrrrrrr"}));
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 8, 8, nullptr, 0, 0, PATCOPY));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed);
    // The null brush is still selected, which shows that BLACKNESS does not depend on the brush.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kBlack);
    SelectObject(canvas.dc, previous);
    DeleteObject(green);
}

TEST(BitBlt, Failures) {
    Canvas canvas(2, 2);
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, canvas.dc, 0, 0, 0x00EE0086));  // SRCPAINT: not supported
    // A zero width is an empty copy, which succeeds.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 0, 1, canvas.dc, 0, 0, SRCCOPY));
}

TEST(BitBlt, MonochromeAndColourConvertThroughTheDcColours) {
    Canvas colour(8, 1);
    HDC mono = CreateCompatibleDC(nullptr);
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it is monochrome too.
    HBITMAP monoBitmap = CreateCompatibleBitmap(mono, 8, 1);
    HGDIOBJ previous = SelectObject(mono, monoBitmap);

    // Colour to monochrome: the source's background colour becomes white, all else black.
    const COLORREF colours[] = {kBlack, RGB(1, 1, 1),       kRed,          kGreen, RGB(0, 0, 255),
                                kWhite, RGB(128, 128, 128), RGB(255, 0, 1)};
    // RGB(255, 0, 1) is one step away from the red background, so the match has to be exact to
    // leave it black.
    for (int x = 0; x < 8; ++x) SetPixel(colour.dc, x, 0, colours[x]);
    // SetBkColor and SetTextColor belong to the text code; set the DC's colours directly.
    gdi::DeviceContext& colourDc = *gdi::FindDC(colour.dc);
    colourDc.backgroundColor = kRed;
    BitBlt(mono, 0, 0, 8, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(mono, 8, 1, kLetters), (Rows{"kkwkkkkk"}));

    // Monochrome to colour: black takes the target's text colour, white its background colour.
    colourDc.textColor = RGB(0x11, 0x22, 0x33);
    colourDc.backgroundColor = RGB(0x44, 0x55, 0x66);
    // Reading starts at mono pixel 1, so the three pixels are black, white, black: text,
    // background, text colour.
    BitBlt(colour.dc, 0, 0, 3, 1, mono, 1, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(GetPixel(colour.dc, 2, 0), RGB(0x11, 0x22, 0x33));

    // The bitmap has to leave the DC before it is deleted.
    SelectObject(mono, previous);
    DeleteObject(monoBitmap);
    DeleteDC(mono);
}

TEST(SurfaceDC, DrawsOnlyInsideItsClip) {
    gdi::Surface window(6, 3);
    gdi::Region clip(RECT{0, 0, 2, 3});
    // Reaches past the surface's right edge; what remains is columns 4 and 5 of row 1.
    clip.Add(RECT{4, 1, 9, 2});
    HDC dc = gdi::CreateSurfaceDC(&window, clip);
    ASSERT_NE(dc, nullptr);
    RECT all{-5, -5, 50, 50};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Picture(window, kLetters), (Rows{"wwkkkk", "wwkkww", "wwkkkk"}));
    // (3, 1) is on the surface but outside the clip, and reading it through the DC fails.
    EXPECT_EQ(GetPixel(dc, 3, 1), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 5, 1), kWhite);

    Canvas frame(6, 3);
    frame.Fill(kGreen);
    BitBlt(dc, 0, 0, 6, 3, frame.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(window, kLetters), (Rows{"ggkkkk", "ggkkgg", "ggkkkk"}));

    // Reading from a window DC sees the whole surface.
    BitBlt(frame.dc, 0, 0, 6, 3, dc, 0, 0, SRCCOPY);
    // The frame was green before, so the black columns must have come from outside the clip.
    EXPECT_EQ(Picture(frame.dc, 6, 3, kLetters), (Rows{"ggkkkk", "ggkkgg", "ggkkkk"}));

    // A memory DC is refused here, as is a surface DC that has already been deleted.
    EXPECT_FALSE(gdi::DeleteSurfaceDC(frame.dc));
    EXPECT_TRUE(gdi::DeleteSurfaceDC(dc));
    EXPECT_FALSE(gdi::DeleteSurfaceDC(dc));
    EXPECT_EQ(gdi::CreateSurfaceDC(nullptr, clip), nullptr);
}

}  // namespace
