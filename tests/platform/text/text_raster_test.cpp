#include "gdi/text_raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/font_cache.h"

namespace gdi {
namespace {

constexpr uint32_t kGrey = 0x808080;
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kBackground = RGB(0, 0, 200);

class TextRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontSpec spec;
        spec.height = 15;
        spec.faceName = "DejaVu Sans";
        font = RealizeFont(spec);
        ASSERT_TRUE(font);
        surface = Surface(40, 24);
        std::fill(surface.pixels.begin(), surface.pixels.end(), kGrey);
    }

    void Draw(const char* text, LONG left, LONG top, bool opaque, const Region& clip) {
        TextLine line = SplitTextLines(text, false)[0];
        DrawTextLine(surface, clip, *font, line, left, top, LineWidth(*font, line),
                     TextColors{kText, kBackground, opaque});
    }

    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < surface.height; ++y) {
            std::string row;
            for (int x = 0; x < surface.width; ++x) {
                uint32_t p = surface.Row(y)[x];
                row += p == kGrey ? '.' : p == PixelFromColor(kText) ? '#' : p == PixelFromColor(kBackground) ? 'o' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::shared_ptr<FontFace> font;
    Surface surface;
};

TEST_F(TextRasterTest, OpaqueFillsTheCellThenInks) {
    Draw("A", 2, 3, true, Region(surface.Bounds()));
    std::vector<std::string> p = Picture();
    // Cell of 'A': advance 9 by cell height 15 from (2, 3); ink rows 6..14 above the baseline at 15.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            bool inCell = x >= 2 && x < 11 && y >= 3 && y < 18;
            EXPECT_EQ(p[y][x] != '.', inCell) << x << "," << y;
            EXPECT_NE(p[y][x], '?');
        }
    EXPECT_EQ(p[6].substr(2, 9), "oooo#oooo");
    EXPECT_EQ(p[11].substr(2, 9), "o#######o");
    EXPECT_EQ(p[14].substr(2, 9), "#ooooooo#");
    EXPECT_EQ(p[15].substr(2, 9), "ooooooooo");
}

TEST_F(TextRasterTest, TransparentInksOnly) {
    Draw("A ", 2, 3, false, Region(surface.Bounds()));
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

TEST_F(TextRasterTest, ClipRegionAndSurfaceEdgesBoundEverything) {
    Region clip;
    clip.Add(RECT{0, 0, 6, 24});
    clip.Add(RECT{30, 10, 40, 24});
    Draw("AAAAAAAAA", -4, 8, true, clip);  // starts left of the surface and runs past its right edge
    std::vector<std::string> p = Picture();
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            bool drawable = (x < 6 && y >= 8 && y < 23) || (x >= 30 && y >= 10 && y < 23);
            EXPECT_EQ(p[y][x] != '.', drawable) << x << "," << y;
        }
    Draw("A", 0, 20, true, Region(RECT{-100, -100, 1000, 1000}));  // cell hangs below the surface
    Draw("A", INT32_MAX - 3, INT32_MIN, true, Region(surface.Bounds()));
}

TEST_F(TextRasterTest, PrefixMarkAndUnderlineSitBelowTheBaseline) {
    TextLine marked = SplitTextLines("A&B", true)[0];
    DrawTextLine(surface, Region(surface.Bounds()), *font, marked, 2, 0, LineWidth(*font, marked),
                 TextColors{kText, kBackground, false});
    std::vector<std::string> p = Picture();
    // Baseline row 12; the mark one row below, under 'B' only, a pixel short of its advance.
    EXPECT_EQ(p[13].substr(0, 22), "...........########...");
    for (int y : {12, 14}) EXPECT_EQ(p[y].find('#'), std::string::npos) << y;

    FontSpec spec = font->Spec();
    spec.underline = true;
    spec.strikeOut = true;
    std::shared_ptr<FontFace> decorated = RealizeFont(spec);
    ASSERT_TRUE(decorated);
    std::fill(surface.pixels.begin(), surface.pixels.end(), kGrey);
    TextLine spaces = SplitTextLines("  ", false)[0];
    DrawTextLine(surface, Region(surface.Bounds()), *decorated, spaces, 1, 0, LineWidth(*decorated, spaces),
                 TextColors{kText, kBackground, false});
    p = Picture();
    int underlineRow = 12 + decorated->Metrics().underlineOffset;
    int strikeRow = 12 + decorated->Metrics().strikeOutOffset;
    EXPECT_EQ(p[underlineRow].substr(0, 10), ".########.");
    EXPECT_EQ(p[strikeRow].substr(0, 10), ".########.");
}

}  // namespace
}  // namespace gdi
