/*
 * Pins down how a font request becomes an installed file, a set of metrics and one-bit glyphs.
 * MatchFontFile picks the file; FontFace::Load gives a face that answers for metrics, advances and
 * glyph images; RealizeFont hands out one shared face for equal requests. The exact pixel numbers
 * belong to DejaVu Sans and Liberation Sans, so the tests need those fonts installed.
 */
#include "font_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_cache.h"
#include "font_matching.h"

namespace gdi {
namespace {

// DejaVu Sans and its bold face come with fonts-dejavu-core, its oblique face with
// fonts-dejavu-extra; ./dev installs both.
LogicalFont DejaVu(int height) {
    // Leaves the other fields at their defaults, which the metrics test below sees as weight 400.
    // Tests that need bold, slant or a width change the returned copy.
    LogicalFont logical;
    logical.height = height;
    logical.faceName = "DejaVu Sans";
    return logical;
}

TEST(MatchFontFile, UninstalledFaceGetsTheConfiguredSubstitute) {
    std::optional<FontFile> file = MatchFontFile(FontRequest{"Acknowledge -ZTQ-", 400, false});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->family, "DejaVu Sans");
    EXPECT_FALSE(file->italic);
    std::optional<FontFile> bold = MatchFontFile(FontRequest{"DejaVu Sans", 700, false});
    ASSERT_TRUE(bold);
    // The file may be heavier than asked for, but it must not be the regular one: both requests
    // end in the same family, so a different path shows that the weight took part in the choice.
    EXPECT_GE(bold->weight, 700);
    EXPECT_NE(bold->path, file->path);
    std::optional<FontFile> italic = MatchFontFile(FontRequest{"DejaVu Sans", 400, true});
    ASSERT_TRUE(italic);
    EXPECT_TRUE(italic->italic);
}

struct MetricsCase {
    int requested;
    int height, ascent, descent, internalLeading, aveCharWidth, maxCharWidth;
};

// The reference platform's metrics for this face at each requested height.
TEST(FontFace, CellMetricsMatchTheReference) {
    // A positive height is the whole cell, ascent plus descent: 15 splits into 12 + 3. A negative
    // one gives a larger cell, as -15 does with 14 + 4 = 18, and 0 falls back to a cell of 16. At
    // heights 1 and 2 the descent is 0 and the ascent takes the whole cell.
    const MetricsCase cases[] = {
        {15, 15, 12, 3, 2, 7, 37},  {-15, 18, 14, 4, 2, 8, 42}, {0, 16, 13, 3, 2, 7, 39},
        {1, 1, 1, 0, 0, 1, 3},      {2, 2, 2, 0, 0, 1, 6},      {10, 10, 8, 2, 1, 5, 25},
        {20, 20, 16, 4, 3, 9, 48},  {-11, 13, 10, 3, 2, 6, 31}, {-12, 14, 11, 3, 2, 6, 34},
        {40, 40, 32, 8, 6, 17, 96},
    };
    for (const MetricsCase& c : cases) {
        std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(c.requested));
        ASSERT_TRUE(face) << c.requested;
        const FontMetrics& m = face->Metrics();
        EXPECT_EQ(m.height, c.height) << c.requested;
        EXPECT_EQ(m.ascent, c.ascent) << c.requested;
        EXPECT_EQ(m.descent, c.descent) << c.requested;
        EXPECT_EQ(m.internalLeading, c.internalLeading) << c.requested;
        EXPECT_EQ(m.externalLeading, 0) << c.requested;
        EXPECT_EQ(m.aveCharWidth, c.aveCharWidth) << c.requested;
        EXPECT_EQ(m.maxCharWidth, c.maxCharWidth) << c.requested;
        EXPECT_EQ(m.weight, 400) << c.requested;
    }
}

TEST(FontFace, PositiveHeightIsAlwaysTheCellHeight) {
    // Rounding ascent and descent separately could make their sum miss the request by a pixel at
    // some heights, so each one from 1 to 64 is tried.
    for (int height = 1; height <= 64; ++height) {
        std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(height));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->Metrics().height, height);
        EXPECT_EQ(face->Metrics().ascent + face->Metrics().descent, height);
    }
}

// Advances of ' ' to '~' at height 15 as the reference measures them one by one.
TEST(FontFace, AdvancesMatchTheReference) {
    // Entry i belongs to the character ' ' + i, 95 in all. 'A' is 65 - 32 = 33 and so 9 pixels
    // wide.
    const std::vector<int> reference = {
        4, 5,  6, 11, 8,  12, 10, 4,  5,  5, 7, 11, 4,  5, 4,  4,  8,  8, 8, 8, 8, 8,  8,  8,
        8, 8,  4, 4,  11, 11, 11, 7,  13, 9, 9, 9,  10, 8, 7,  10, 10, 4, 4, 9, 7, 11, 10, 10,
        8, 10, 9, 8,  8,  10, 9,  13, 9,  8, 9, 5,  4,  5, 11, 7,  7,  8, 8, 7, 8, 8,  5,  8,
        8, 4,  4, 8,  4,  13, 8,  8,  8,  8, 5, 7,  5,  8, 8,  11, 8,  8, 7, 8, 4, 8,  11};
    std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(15));
    ASSERT_TRUE(face);
    std::vector<int> advances;
    for (int c = ' '; c <= '~'; ++c) advances.push_back(face->Advance(uint8_t(c)));
    EXPECT_EQ(advances, reference);
}

// Ink is stored row by row, so pixel (x, y) sits at y * width + x. A glyph without rows gives an
// empty list.
std::vector<std::string> InkRows(const Glyph& glyph) {
    std::vector<std::string> rows;
    for (int y = 0; y < glyph.rows; ++y) {
        std::string row;
        for (int x = 0; x < glyph.width; ++x) row += glyph.ink[size_t(y * glyph.width + x)] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// One-bit glyphs as the reference draws them at height 15, with the ink box they sit in.
TEST(FontFace, GlyphInkMatchesTheReference) {
    std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(15));
    ASSERT_TRUE(face);
    const Glyph& a = face->GlyphOf('A');
    EXPECT_EQ(a.left, 0);
    // The top counts rows from the baseline up to the first ink row. Nine rows with a top of 9
    // stand on the baseline; in a cell with ascent 12 they begin at row 12 - 9 = 3 and end at row
    // 11.
    EXPECT_EQ(a.top, 9);
    EXPECT_EQ(InkRows(a),
              (std::vector<std::string>{"....#....", "...#.#...", "...#.#...", "..#...#..", "..#...#..",
                                        ".#######.", ".#.....#.", ".#.....#.", "#.......#"}));
    const Glyph& ampersand = face->GlyphOf('&');
    EXPECT_EQ(ampersand.left, 1);
    EXPECT_EQ(ampersand.top, 9);
    EXPECT_EQ(ampersand.advance, 10);
    EXPECT_EQ(InkRows(ampersand),
              (std::vector<std::string>{"..###....", ".#...#...", ".#.......", "..#......", ".#.#....#",
                                        "#...#...#", "#....#.#.", "##....##.", ".#####..#"}));
    // Passes for a blank bitmap and also for one with no pixels at all.
    for (uint8_t pixel : face->GlyphOf(' ').ink) EXPECT_EQ(pixel, 0);
}

// The reference steps one-bit images by their own advance, which monochrome hinting can make
// narrower than the measured one.
TEST(FontFace, ImagesKeepTheirOwnAdvance) {
    std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(15));
    ASSERT_TRUE(face);
    // The gap between the two advances differs by glyph, 1 for 'i', 2 for 'w' and 0 for 'A', so
    // one cannot be worked out from the other and both have to be kept.
    EXPECT_EQ(face->GlyphOf('i').advance, 4);
    EXPECT_EQ(face->GlyphOf('i').inkAdvance, 3);
    EXPECT_EQ(face->GlyphOf('w').advance, 11);
    EXPECT_EQ(face->GlyphOf('w').inkAdvance, 9);
    EXPECT_EQ(face->GlyphOf('A').inkAdvance, 9);
}

TEST(FontFace, AnsiBytesFindTheirGlyphs) {
    std::unique_ptr<FontFace> face = FontFace::Load(DejaVu(15));
    ASSERT_TRUE(face);
    // The euro sign (0x80) and e acute (0xE9) exist in the face; 0x81 is undefined in the code page.
    EXPECT_FALSE(face->GlyphOf(0x80).ink.empty());
    EXPECT_FALSE(face->GlyphOf(0xE9).ink.empty());
    EXPECT_EQ(face->Advance(0x81), face->Advance(0x01)) << "both show the missing glyph";
    // Two advances of 0 would also be equal, so the missing glyph must have a width of its own.
    EXPECT_GT(face->Advance(0x81), 0);
}

// Adds up the stored ink values, which is a pixel count as long as they are 0 or 1. The cast keeps
// bytes above 0x7F from becoming negative where char is signed.
int InkCount(FontFace& face, const char* text) {
    int count = 0;
    for (const char* p = text; *p; ++p)
        for (uint8_t pixel : face.GlyphOf(uint8_t(*p)).ink) count += pixel;
    return count;
}

TEST(FontFace, WeightSlantAndWidthChangeTheGlyphs) {
    std::unique_ptr<FontFace> normal = FontFace::Load(DejaVu(20));
    LogicalFont boldLogical = DejaVu(20);
    boldLogical.weight = 700;
    std::unique_ptr<FontFace> bold = FontFace::Load(boldLogical);
    LogicalFont italicLogical = DejaVu(20);
    italicLogical.italic = true;
    std::unique_ptr<FontFace> italic = FontFace::Load(italicLogical);
    LogicalFont wideLogical = DejaVu(15);
    wideLogical.width = 10;
    std::unique_ptr<FontFace> wide = FontFace::Load(wideLogical);
    ASSERT_TRUE(normal && bold && italic && wide);

    // Bold must have more than a quarter extra ink. Multiplying before dividing keeps the
    // threshold from being rounded early.
    EXPECT_GT(InkCount(*bold, "Hamburg"), InkCount(*normal, "Hamburg") * 5 / 4);
    EXPECT_EQ(bold->Metrics().weight, 700);
    EXPECT_TRUE(italic->Metrics().italic);
    EXPECT_NE(italic->GlyphOf('l').left, normal->GlyphOf('l').left);
    // A requested width becomes the average character width and leaves the height alone. The
    // natural average at height 15 is 7, so 'A' grows from 9 to about 9 * 10 / 7, close to 13.
    EXPECT_EQ(wide->Metrics().aveCharWidth, 10);
    EXPECT_EQ(wide->Metrics().height, 15);
    EXPECT_GT(wide->Advance('A'), 11);
}

struct DecorationCase {
    const char* face;
    int height;
    int underlineOffset, underlineThickness, strikeOutOffset, strikeOutThickness;
};

// Rows of the underline and strike-out bands as the reference draws them.
TEST(FontFace, DecorationBandsMatchTheReference) {
    // Offsets count rows from the baseline, negative ones above it, which is why the strike-outs
    // are below zero. The second face shows that the bands come from the font and not from the
    // height alone: at 30 the underline is 1 row thick in DejaVu Sans and 2 in Liberation Sans.
    const DecorationCase cases[] = {
        {"DejaVu Sans", 10, 0, 1, -2, 1},     {"DejaVu Sans", 15, 0, 1, -3, 1},
        {"DejaVu Sans", 30, 1, 1, -7, 1},     {"DejaVu Sans", 40, 1, 1, -10, 2},
        {"DejaVu Sans", -15, 0, 1, -4, 1},    {"Liberation Sans", 20, 1, 1, -5, 1},
        {"Liberation Sans", 30, 0, 2, -7, 1}, {"Liberation Sans", 40, 0, 3, -10, 2},
    };
    for (const DecorationCase& c : cases) {
        LogicalFont logical;
        logical.height = c.height;
        logical.faceName = c.face;
        std::unique_ptr<FontFace> face = FontFace::Load(logical);
        ASSERT_TRUE(face);
        const FontMetrics& m = face->Metrics();
        EXPECT_EQ(m.underlineOffset, c.underlineOffset) << c.face << " " << c.height;
        EXPECT_EQ(m.underlineThickness, c.underlineThickness) << c.face << " " << c.height;
        EXPECT_EQ(m.strikeOutOffset, c.strikeOutOffset) << c.face << " " << c.height;
        EXPECT_EQ(m.strikeOutThickness, c.strikeOutThickness) << c.face << " " << c.height;
    }
}

TEST(RealizeFont, SharesOneFaceBetweenEqualRequests) {
    std::shared_ptr<FontFace> first = RealizeFont(DejaVu(15));
    std::shared_ptr<FontFace> second = RealizeFont(DejaVu(15));
    std::shared_ptr<FontFace> other = RealizeFont(DejaVu(16));
    ASSERT_TRUE(first && other);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), other.get());
    // A weak pointer watches the face without keeping it alive. Once both holders let go it must
    // expire, so whatever RealizeFont uses to find a shared face may not own it. This needs no
    // other holder of an equal request in the process.
    std::weak_ptr<FontFace> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(watch.expired()) << "the face goes with its last holder";
}

}  // namespace
}  // namespace gdi
