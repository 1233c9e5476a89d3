/*
 * Draws text with DrawTextA and compares the returned heights, the measured rectangles and the
 * pixels with fixed expectations. The fixture paints a canvas grey and selects a 15-pixel font; a
 * test then draws, turns the canvas into rows of letters through Drawn, and looks at single rows
 * or at the box InkedBox finds around the touched pixels. Pictures show whatever was drawn since
 * the last fill, so a test that draws again for a new comparison refills the canvas first. The two
 * DrawTextOnSurface tests build their own device contexts instead.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/surface_dc.h"

namespace {

using gditest::Canvas;
using gditest::Picture;

// Paper differs from both text colours, so an untouched pixel can be told from the background
// filled behind the glyphs. In a picture '.' is untouched, 'o' is cell fill and '#' is glyph ink.
constexpr COLORREF kPaper = RGB(90, 90, 90);
constexpr COLORREF kInk = RGB(255, 255, 255);
constexpr COLORREF kCell = RGB(0, 0, 0);
const std::map<COLORREF, char> kLetters = {{kPaper, '.'}, {kInk, '#'}, {kCell, 'o'}};

// Nine lines: five with text and four blank ones between them, since the final CR LF ends the
// ninth line without starting a tenth.
const char kOverlayText[] =
    "page up increase speed ,page down decreases speed :) \r\n\r\n"
    "Welcome to TALVEX, state of the art \r\n\r\n"
    "Windows assembler programming.\r\n\r\n"
    "are all part of writing assembler.\r\n\r\n"
    "structures, pointers, data sizes etc... \r\n";

HFONT DejaVu15() {
    return CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "DejaVu Sans");
}

// A canvas set up like the overlay's text layer: white on black, opaque, DejaVu Sans 15.
class DrawTextTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 60;

    // No background mode is set here: the tests count on the DC's opaque default and switch to
    // TRANSPARENT themselves.
    void SetUp() override {
        font = DejaVu15();
        previousFont = SelectObject(canvas.dc, font);
        SetTextColor(canvas.dc, kInk);
        SetBkColor(canvas.dc, kCell);
        canvas.Fill(kPaper);
    }
    // The old font is selected first, so that the one being deleted is no longer in use by the DC.
    void TearDown() override {
        SelectObject(canvas.dc, previousFont);
        DeleteObject(font);
    }
    std::vector<std::string> Drawn() const { return Picture(canvas.dc, kWidth, kHeight, kLetters); }

    Canvas canvas{kWidth, kHeight};
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
};

TEST_F(DrawTextTest, OverlayTextMeasuresNineCellsAndDrawsNothing) {
    HFONT overlayFont =
        CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Acknowledge -ZTQ-");
    SelectObject(canvas.dc, overlayFont);
    ASSERT_EQ(sizeof(kOverlayText) - 1, 211u);
    SIZE widest;
    // 53 characters reach just up to the first CR, so this is the width of the first line alone.
    GetTextExtentPoint32A(canvas.dc, kOverlayText, 53, &widest);
    RECT rect{0, 0, 0, 0};
    // Nine lines of 15 pixels give 135. DT_CALCRECT writes the rectangle and paints nothing, so
    // the canvas must still be all paper afterwards.
    EXPECT_EQ(DrawTextA(canvas.dc, kOverlayText, -1, &rect, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP), 135);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, widest.cx) << "the first line, with its trailing space, is the widest";
    EXPECT_EQ(rect.bottom, 135);
    for (const std::string& row : Drawn()) EXPECT_EQ(row, std::string(kWidth, '.'));
    SelectObject(canvas.dc, font);
    DeleteObject(overlayFont);
}

// One measuring call. The result is a height and not a coordinate: two lines from top 20 return 30
// while out.bottom is 50.
struct MeasureCase {
    const char* text;
    int length;
    UINT format;
    RECT in;
    RECT out;
    int result;
};

// Measurements as the reference makes them, in DejaVu Sans 15 ('A' 9, 'B' 9, 'C' 9, '&' 10).
TEST_F(DrawTextTest, CalcRectMeasuresLikeTheReference) {
    const UINT calc = DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP;
    // A single CR or LF breaks a line just as the pair does, so "A\rB\nC" has three lines and is
    // 45 high. Left and top stay put, even with DT_CENTER, while right and bottom are replaced. A
    // length of 0 returns 0 and leaves the rectangle alone. With prefixes on, "&A&&B&" measures 9
    // + 10 + 9 + 10 = 38, the closing '&' counted as itself; with DT_NOPREFIX all four marks
    // count, 40 + 18 = 58.
    const MeasureCase cases[] = {
        {"A\r\nB\r\n", -1, calc, {0, 0, 0, 0}, {0, 0, 9, 30}, 30},
        {"A\rB\nC", -1, calc, {0, 0, 0, 0}, {0, 0, 9, 45}, 45},
        {"AB\r\nC", -1, calc, {10, 20, 10, 20}, {10, 20, 28, 50}, 30},
        {"AB\r\nC", -1, calc | DT_CENTER, {10, 10, 100, 100}, {10, 10, 28, 40}, 30},
        {"A   ", -1, calc, {0, 0, 0, 0}, {0, 0, 21, 15}, 15},
        {"ABCDEF", 3, calc, {0, 0, 0, 0}, {0, 0, 27, 15}, 15},
        {"\r\n", -1, calc, {10, 10, 100, 100}, {10, 10, 10, 25}, 15},
        {"", -1, calc, {10, 10, 100, 100}, {10, 10, 10, 10}, 15},
        {"ABC", 0, calc, {10, 10, 100, 100}, {10, 10, 100, 100}, 0},
        {"&A&&B&", -1, DT_CALCRECT, {0, 0, 0, 0}, {0, 0, 38, 15}, 15},
        {"&A&&B&", -1, calc, {0, 0, 0, 0}, {0, 0, 58, 15}, 15},
    };
    for (const MeasureCase& c : cases) {
        RECT rect = c.in;
        EXPECT_EQ(DrawTextA(canvas.dc, c.text, c.length, &rect, c.format), c.result) << c.text;
        EXPECT_EQ(rect.left, c.out.left) << c.text;
        EXPECT_EQ(rect.top, c.out.top) << c.text;
        EXPECT_EQ(rect.right, c.out.right) << c.text;
        EXPECT_EQ(rect.bottom, c.out.bottom) << c.text;
    }
    for (const std::string& row : Drawn()) EXPECT_EQ(row, std::string(kWidth, '.'));
}

// Where each line's cell lands, read back from the opaque fill.
RECT InkedBox(const std::vector<std::string>& picture) {
    // Starts inverted so that the first touched pixel sets all four sides. Right and bottom are
    // exclusive, hence the + 1: columns 5 to 13 give left 5 and right 14. An untouched picture
    // returns the inverted box, which matches no real coordinates.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < int(picture.size()); ++y)
        for (int x = 0; x < int(picture[y].size()); ++x)
            if (picture[y][x] != '.') {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// The expected edges follow (left + right - width) / 2, rounded down. "A" in 20..40 gives (60 - 9)
// / 2 = 25, and "AB" in 60..63 gives (123 - 18) / 2 = 52, left of the rectangle. The last case has
// its right edge before its left and still fits: (190 - 9) / 2 = 90.
TEST_F(DrawTextTest, CentredLinesLandWhereTheReferencePutsThem) {
    struct Case {
        const char* text;
        RECT rect;
        LONG cellLeft;
    } cases[] = {
        {"A", {20, 10, 40, 30}, 25},  {"A", {20, 10, 43, 30}, 27},  {"AB", {60, 10, 63, 30}, 52},
        {"AB", {61, 10, 66, 30}, 54}, {"A", {100, 10, 90, 30}, 90},
    };
    for (const Case& c : cases) {
        // Clears the previous case, whose cell would otherwise widen the box.
        canvas.Fill(kPaper);
        RECT rect = c.rect;
        EXPECT_EQ(DrawTextA(canvas.dc, c.text, -1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_CENTER), 15);
        RECT box = InkedBox(Drawn());
        EXPECT_EQ(box.left, c.cellLeft) << c.text << " in " << c.rect.left << ".." << c.rect.right;
        EXPECT_EQ(box.top, c.rect.top);
        EXPECT_EQ(box.bottom, c.rect.top + 15);
    }
}

TEST_F(DrawTextTest, OpaqueFillsEachLineCellAndTransparentInksOnly) {
    RECT rect{5, 5, 100, 55};
    EXPECT_EQ(DrawTextA(canvas.dc, "A\r\n\r\nBB ", -1, &rect, DT_NOPREFIX | DT_NOCLIP), 45);
    std::vector<std::string> opaque = Drawn();
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            char p = opaque[y][x];
            // Line 1: 'A' (9 wide) at row 5; line 2 is empty; line 3: "BB " (22 wide) at row 35.
            bool inCell = (y >= 5 && y < 20 && x >= 5 && x < 14) || (y >= 35 && y < 50 && x >= 5 && x < 27);
            EXPECT_EQ(p != '.', inCell) << x << "," << y;
            EXPECT_NE(p, '?') << "every text pixel is exactly text or background colour";
            inked += p == '#';
        }
    // A floor on the ink, so that filling the cells without drawing glyphs cannot pass.
    EXPECT_GT(inked, 40);

    canvas.Fill(kPaper);
    SetBkMode(canvas.dc, TRANSPARENT);
    EXPECT_EQ(DrawTextA(canvas.dc, "A\r\n\r\nBB ", -1, &rect, DT_NOPREFIX | DT_NOCLIP), 45);
    std::vector<std::string> transparent = Drawn();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(transparent[y][x], opaque[y][x] == '#' ? '#' : '.') << x << "," << y;
}

TEST_F(DrawTextTest, WithoutNoClipTheRectangleClips) {
    // The ten letters measure 80 pixels and run from 5 to 85, so this rectangle cuts them at
    // column 20 and row 10. The return value stays the full line height of 15 even though five
    // rows are visible.
    RECT rect{5, 5, 20, 10};
    EXPECT_EQ(DrawTextA(canvas.dc, "ABCDEFGHIJ", -1, &rect, DT_NOPREFIX), 15);
    EXPECT_EQ(InkedBox(Drawn()).left, 5);
    EXPECT_EQ(InkedBox(Drawn()).right, 20);
    EXPECT_EQ(InkedBox(Drawn()).bottom, 10);
    canvas.Fill(kPaper);
    EXPECT_EQ(DrawTextA(canvas.dc, "ABCDEFGHIJ", -1, &rect, DT_NOPREFIX | DT_NOCLIP), 15);
    EXPECT_EQ(InkedBox(Drawn()).right, 5 + 80);
    EXPECT_EQ(InkedBox(Drawn()).bottom, 20);
}

// A line wider than the block is centred on it and overhangs both edges in full.
TEST_F(DrawTextTest, WideLineOverhangsBothEdgesWithNoClip) {
    RECT rect{40, 20, 60, 40};
    const char line[] = "AAAAAAAAAA";  // 90 pixels
    EXPECT_EQ(DrawTextA(canvas.dc, line, -1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_CENTER), 15);
    RECT box = InkedBox(Drawn());
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 95);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 35);
}

TEST_F(DrawTextTest, PrefixesHideTheirMarkerAndUnderlineTheNextCharacter) {
    RECT rect{2, 2, 100, 30};
    SetBkMode(canvas.dc, TRANSPARENT);
    DrawTextA(canvas.dc, "&&", -1, &rect, DT_NOCLIP);
    std::vector<std::string> doubled = Drawn();
    canvas.Fill(kPaper);
    DrawTextA(canvas.dc, "&", -1, &rect, DT_NOPREFIX | DT_NOCLIP);
    EXPECT_EQ(Drawn(), doubled) << "'&&' shows one '&'";

    canvas.Fill(kPaper);
    // 'x' starts at 2 and advances 8, so the mark begins at column 10. It is 8 pixels long, one
    // less than B's advance of 9.
    DrawTextA(canvas.dc, "x&B", -1, &rect, DT_NOCLIP);
    // 'x' is 8 wide; B's mark is the row below the baseline (row 2 + 12).
    EXPECT_EQ(Drawn()[15].substr(0, 20), "..........########..");
}

// Glyph images step by their one-bit advances; the mark and the cell follow the measured ones,
// as the reference draws them ('w': 11 measured, 9 drawn; 'i': 4 and 3).
TEST_F(DrawTextTest, ImagesAndMeasuresAdvanceApart) {
    RECT rect{10, 0, 100, 30};
    // The images start at 10, 19 and 28, the measured positions are 10, 21 and 30. Using one kind
    // of advance for both would shift either the feet or the mark.
    DrawTextA(canvas.dc, "w&Ai", -1, &rect, DT_NOCLIP);
    std::vector<std::string> drawn = Drawn();
    // The last ink row: the feet of 'w' from 10, of 'A' from 19, the stem of 'i' (pen 28) at 29.
    EXPECT_EQ(drawn[11].substr(10, 30), "oo#ooo#oo#ooooooo#o#oooo......");
    // The mark under 'A' starts where 'A' starts as measured: 10 + 11.
    EXPECT_EQ(drawn[13].substr(10, 30), "ooooooooooo########ooooo......");
    EXPECT_EQ(InkedBox(drawn).right, 10 + 11 + 9 + 4) << "the cell is the measured width";
}

// Drawing on a window surface: the DC's clip region and the surface's edges bound the text,
// DT_NOCLIP or not.
TEST(DrawTextOnSurface, DcClipAndSurfaceEdgesAlwaysApply) {
    gdi::Surface surface(30, 20);
    std::fill(surface.pixels.begin(), surface.pixels.end(), gdi::PixelFromColor(kPaper));
    gdi::Region clip;
    // The two rectangles leave a gap at columns 10 to 19 and differ in height, so clipping to the
    // region's bounding box would fail.
    clip.Add(RECT{0, 0, 10, 20});
    clip.Add(RECT{20, 5, 30, 12});
    HDC dc = gdi::CreateSurfaceDC(&surface, clip);
    HFONT font = DejaVu15();
    SelectObject(dc, font);
    SetBkColor(dc, kCell);
    SetTextColor(dc, kInk);
    RECT rect{-30, 3, 60, 10};  // the line runs off both sides of the surface
    // Ten letters of 9 pixels run from -30 to 60 and cover the full width of the surface, which is
    // why inCell below tests rows alone, 3 up to 3 + 15 = 18.
    EXPECT_EQ(DrawTextA(dc, "BBBBBBBBBB", -1, &rect, DT_NOPREFIX | DT_NOCLIP), 15);
    std::vector<std::string> drawn = Picture(surface, kLetters);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            bool inCell = y >= 3 && y < 18;
            bool drawable = clip.Contains(x, y);
            EXPECT_EQ(drawn[y][x] != '.', inCell && drawable) << x << "," << y;
        }
    gdi::DeleteSurfaceDC(dc);
    DeleteObject(font);
}

TEST(DrawTextOnSurface, DefaultMonochromeBitmapAndOddArgumentsAreHarmless) {
    HDC dc = CreateCompatibleDC(nullptr);  // holds the 1x1 monochrome bitmap
    RECT rect{0, 0, 50, 50};
    EXPECT_EQ(DrawTextA(dc, "Ag\r\nx", -1, &rect, 0), 32) << "two lines of the 16-pixel system font";
    // A null text with length -1 measures as one line, and a length below -1 is accepted too. A
    // null rectangle makes the call return 0.
    EXPECT_EQ(DrawTextA(dc, nullptr, -1, &rect, DT_CALCRECT), 16);
    EXPECT_EQ(DrawTextA(dc, "A", -7, &rect, DT_CALCRECT), 16);
    EXPECT_EQ(DrawTextA(dc, "A", -1, nullptr, 0), 0);
    DeleteDC(dc);
}

}  // namespace

namespace {

// The same text measured in one font, then another, then the first again: each answer is the
// font's own, never the one measured just before.
TEST_F(DrawTextTest, SameTextInAnotherFontMeasuresInThatFont) {
    HFONT wide =
        CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "DejaVu Sans");
    // The font stays selected after the call. Since the rectangle starts at 0, the right edge that
    // comes back is the width.
    auto measure = [&](HFONT f) {
        SelectObject(canvas.dc, f);
        RECT r{0, 0, 0, 0};
        DrawTextA(canvas.dc, "Welcome", -1, &r, DT_CALCRECT | DT_NOPREFIX);
        return r.right;
    };
    LONG narrowWidth = measure(font);
    LONG wideWidth = measure(wide);
    EXPECT_GT(wideWidth, narrowWidth + 20);
    // A width remembered by text alone would give the wide font's answer here.
    EXPECT_EQ(measure(font), narrowWidth);
    SelectObject(canvas.dc, font);
    DeleteObject(wide);
}

}  // namespace
