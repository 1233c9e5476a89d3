/*
 * Draws single lines with a real font into a small grey surface and checks the pixels that
 * changed. The fixture realizes the font and fills the surface, Draw splits, measures and paints
 * one line, and Picture turns the surface into rows of characters that tests index as p[y][x].
 * Grey stands for untouched, so a surface must be refilled before a second drawing is judged by
 * itself. The expected glyph shapes and columns depend on the face and height chosen in SetUp.
 */
#include "text_raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_cache.h"

namespace gdi {
namespace {

// A raw pixel value, while the two colours below are COLORREFs and need PixelFromColor before they
// are compared with the surface. The three must stay distinct or Picture cannot tell them apart.
constexpr uint32_t kGrey = 0x808080;
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kBackground = RGB(0, 0, 200);

class TextRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogicalFont logical;
        logical.height = 15;
        logical.faceName = "DejaVu Sans";
        font = RealizeFont(logical);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the font.
        ASSERT_TRUE(font);
        surface = Surface(40, 24);
        std::fill(surface.pixels.begin(), surface.pixels.end(), kGrey);
    }

    // Paints just the first line of the text. The width passed on is the measured one, so the
    // opaque cell spans the sum of the advances.
    void Draw(const char* text, LONG left, LONG top, bool opaque, const RECT& clip, bool prefixes = false) {
        TextLine line = SplitTextLines(text, prefixes)[0];
        DrawTextLine(surface, clip, *font, line, left, top, LineWidth(*font, line),
                     TextPaint{PixelFromColor(kText), PixelFromColor(kBackground), opaque});
    }

    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < surface.height; ++y) {
            std::string row;
            for (int x = 0; x < surface.width; ++x) {
                uint32_t p = surface.Row(y)[x];
                // '.' is untouched, '#' is text colour and 'o' is background colour. Anything
                // else, such as a blended edge shade, shows as '?'.
                row += p == kGrey                         ? '.'
                       : p == PixelFromColor(kText)       ? '#'
                       : p == PixelFromColor(kBackground) ? 'o'
                                                          : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::shared_ptr<FontFace> font;
    Surface surface;
};

TEST_F(TextRasterTest, OpaqueFillsTheCellThenInks) {
    Draw("A", 2, 3, true, surface.Bounds());
    std::vector<std::string> p = Picture();
    // Cell of 'A': advance 9 by cell height 15 from (2, 3); ink rows 6..14 above the baseline at 15.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            // The cell is half open: columns 2 to 10 (2 + 9 = 11) and rows 3 to 17 (3 + 15 = 18).
            bool inCell = x >= 2 && x < 11 && y >= 3 && y < 18;
            EXPECT_EQ(p[y][x] != '.', inCell) << x << "," << y;
            EXPECT_NE(p[y][x], '?');
        }
    // Taking 9 characters from column 2 isolates the cell. The rows checked are the tip, the
    // crossbar, the feet and the empty row at the baseline.
    EXPECT_EQ(p[6].substr(2, 9), "oooo#oooo");
    EXPECT_EQ(p[11].substr(2, 9), "o#######o");
    EXPECT_EQ(p[14].substr(2, 9), "#ooooooo#");
    EXPECT_EQ(p[15].substr(2, 9), "ooooooooo");
}

TEST_F(TextRasterTest, TransparentInksOnly) {
    // The trailing space has an advance but no ink, so it must leave no trace when the background
    // is not filled.
    Draw("A ", 2, 3, false, surface.Bounds());
    std::vector<std::string> p = Picture();
    int ink = 0;
    for (const std::string& row : p)
        for (char c : row) {
            EXPECT_TRUE(c == '.' || c == '#');
            ink += c == '#';
        }
    EXPECT_EQ(ink, 22);
    EXPECT_EQ(p[11].substr(2, 9), ".#######.");
}

TEST_F(TextRasterTest, ClipBoundsEverythingAtAnyPosition) {
    // Nine advances of 9 reach from -4 to 77, and the cell covers rows 8 to 22, so the line
    // overlaps the clip on all four sides. The clip must therefore be filled completely and
    // nothing outside it touched.
    Draw("AAAAAAAAA", -4, 8, true, RECT{3, 10, 37, 20});  // the line starts left of the clip and ends past it
    std::vector<std::string> p = Picture();
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            bool inClip = x >= 3 && x < 37 && y >= 10 && y < 20;
            EXPECT_EQ(p[y][x] != '.', inClip) << x << "," << y;
        }
    // Lines far outside the surface, up to the ends of the coordinate range, touch nothing.
    std::fill(surface.pixels.begin(), surface.pixels.end(), kGrey);
    // Adding the width of 36 to INT32_MAX - 3, or the cell height of 15 to INT32_MAX - 5, passes
    // the 32-bit range. A wrapped sum could land back on the surface.
    for (POINT at :
         {POINT{INT32_MAX - 3, 0}, POINT{INT32_MIN, INT32_MIN}, POINT{0, INT32_MAX - 5}, POINT{-200, 0}})
        Draw("AAAA", at.x, at.y, true, surface.Bounds());
    for (uint32_t pixel : surface.pixels) EXPECT_EQ(pixel, kGrey);
}

TEST_F(TextRasterTest, PrefixMarkAndUnderlineSitBelowTheBaseline) {
    // 'A' takes columns 2 to 10, so 'B' and its mark start at column 11.
    Draw("A&B", 2, 0, false, surface.Bounds(), true);
    std::vector<std::string> p = Picture();
    // Baseline row 12; the mark one row below, under 'B' only, a pixel short of its advance.
    EXPECT_EQ(p[13].substr(0, 22), "...........########...");
    for (int y : {12, 14}) EXPECT_EQ(p[y].find('#'), std::string::npos) << y;

    LogicalFont logical = font->Logical();
    logical.underline = true;
    logical.strikeOut = true;
    std::shared_ptr<FontFace> decorated = RealizeFont(logical);
    ASSERT_TRUE(decorated);
    std::fill(surface.pixels.begin(), surface.pixels.end(), kGrey);
    // Spaces carry no ink, so whatever appears comes from the two decorations.
    TextLine spaces = SplitTextLines("  ", false)[0];
    DrawTextLine(surface, surface.Bounds(), *decorated, spaces, 1, 0, LineWidth(*decorated, spaces),
                 TextPaint{PixelFromColor(kText), PixelFromColor(kBackground), false});
    p = Picture();
    // With the top at 0 the baseline is row 12, and the font's offsets are added to that row.
    int underlineRow = 12 + decorated->Metrics().underlineOffset;
    int strikeRow = 12 + decorated->Metrics().strikeOutOffset;
    // The line starts at column 1 and the bars fill columns 1 to 8, the full advance of both
    // spaces, unlike the prefix mark, which stops a pixel early.
    EXPECT_EQ(p[underlineRow].substr(0, 10), ".########.");
    EXPECT_EQ(p[strikeRow].substr(0, 10), ".########.");
}

}  // namespace
}  // namespace gdi
