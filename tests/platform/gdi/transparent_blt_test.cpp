#include <gtest/gtest.h>
#include <windows.h>

#include "bitmap.h"
#include "canvas.h"

namespace {

using namespace gditest;

constexpr COLORREF kBackground = RGB(200, 200, 200);

// The row of source column numbers (red − 1) that a one-row copy shows, '.' where the target
// kept its background.
std::string Columns(HDC dc, int width) {
    std::string row;
    for (int x = 0; x < width; ++x) {
        COLORREF c = GetPixel(dc, x, 0);
        // Background and black are tested before the arithmetic, as black has red 0 and would come
        // out as '/'. Columns past 9 run on through ASCII: column 10 shows as ':', column 17 as
        // 'A'.
        row += c == kBackground ? '.' : c == kBlack ? 'k' : char('0' + GetRValue(c) - 1);
    }
    return row;
}

class TransparentBltTest : public testing::Test {
protected:
    // Source pixel (x, y) is RGB(x + 1, y + 1, 7): never the key unless set so.
    TransparentBltTest() : source(8, 4), target(24, 4) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(source.dc, x, y, RGB(x + 1, y + 1, 7));
        target.Fill(kBackground);
    }
    Canvas source, target;
};

TEST_F(TransparentBltTest, SkipsExactlyTheKeyColour) {
    // Pixel 0 equals the key, while pixels 1 and 2 differ from it by one step in a single channel,
    // red or blue. Both must be copied, so the comparison has to be exact in those channels.
    SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(source.dc, 1, 0, RGB(1, 0, 0));
    SetPixel(source.dc, 2, 0, RGB(0, 0, 1));
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 4, 1, source.dc, 0, 0, 4, 1, RGB(0, 0, 0)));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), kBackground);
    EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(1, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 2, 0), RGB(0, 0, 1));
    EXPECT_EQ(GetPixel(target.dc, 3, 0), RGB(4, 1, 7));
}

// Rows long enough to be copied several pixels at a time, with a tail, at odd offsets.
TEST(TransparentBltRows, KeyIsSkippedAtEveryPositionOfALongRow) {
    Canvas source(29, 2), target(31, 2);
    for (int x = 0; x < 29; ++x) {
        // Columns 1, 4, 7 and so on, and the multiples of 7, hold the key, which gives an
        // irregular mix of single and paired gaps. The row below is nothing but key.
        SetPixel(source.dc, x, 0, x % 3 == 1 || x % 7 == 0 ? RGB(9, 9, 9) : RGB(x + 1, 1, 7));
        SetPixel(source.dc, x, 1, RGB(9, 9, 9));
    }
    target.Fill(kBackground);
    EXPECT_TRUE(TransparentBlt(target.dc, 1, 0, 27, 2, source.dc, 1, 0, 27, 2, RGB(9, 9, 9)));
    // Source and target both start at x = 1, so the index in the string is also the source column:
    // index 11 shows ';', which is '0' + 11. Index 0 and indices 28 to 30 lie outside the 27
    // copied columns.
    EXPECT_EQ(Columns(target.dc, 31), "..23.56.89.;<..?.AB.D..GH.JK...");
    for (int x = 0; x < 31; ++x) EXPECT_EQ(GetPixel(target.dc, x, 1), kBackground) << x;
}

// A row that is key but for one pixel, wherever it lies (in a full vector's any lane or in the
// tail), still copies that pixel: a row of key pixels alone is skipped whole.
TEST(TransparentBltRows, OneOtherPixelAnywhereInAKeyRowIsCopied) {
    constexpr int kWidth = 40;
    Canvas source(kWidth, 1), target(kWidth, 1);
    for (int other = 0; other < kWidth; ++other) {
        // Both canvases are refilled in each round, or the odd pixel of the previous round would
        // still be there.
        source.Fill(RGB(9, 9, 9));
        SetPixel(source.dc, other, 0, RGB(other + 1, 1, 7));
        target.Fill(kBackground);
        EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, kWidth, 1, source.dc, 0, 0, kWidth, 1, RGB(9, 9, 9)));
        std::string expected(kWidth, '.');
        expected[size_t(other)] = char('0' + other);
        EXPECT_EQ(Columns(target.dc, kWidth), expected) << other;
    }
}

// A canvas whose pixels fill their storage exactly, so that its last row ends where the
// allocation does and the sanitizer build sees any access past it. A bitmap made while the
// spare storage is taken (by `spareTaker`) gets storage of its own size.
struct ExactCanvas {
    ExactCanvas(int width, int height) : spareTaker(width, height), canvas(width, height) {}
    const std::vector<uint32_t>& Storage() const { return gdi::bitmaps.Find(canvas.bitmap)->surface.pixels; }

    Canvas spareTaker;  // holds the spare storage while `canvas` is made
    Canvas canvas;
};

// Spans one short of a multiple of the vector width into a wider target: the pixel after the
// span keeps its colour, and a span that ends where both bitmaps' storage ends reads and writes
// nothing past it.
TEST(TransparentBltRows, ASpanOneShortOfTheVectorWidthStopsAtItsLastPixel) {
    constexpr COLORREF kKey = RGB(9, 9, 9);
    for (int length : {7, 15, 31}) {
        SCOPED_TRACE(length);
        ExactCanvas source(length, 2), target(length + 1, 2);
        ASSERT_EQ(source.Storage().capacity(), source.Storage().size());
        ASSERT_EQ(target.Storage().capacity(), target.Storage().size());
        for (int x = 0; x < length; ++x)
            SetPixel(source.canvas.dc, x, 1, x % 4 == 2 ? kKey : RGB(x + 1, 1, 7));
        std::string copied;
        for (int x = 0; x < length; ++x) copied += x % 4 == 2 ? '.' : char('0' + x);
        for (int at : {0, 1}) {
            target.canvas.Fill(kBackground);
            EXPECT_TRUE(
                TransparentBlt(target.canvas.dc, at, 1, length, 1, source.canvas.dc, 0, 1, length, 1, kKey));
            std::string row;
            for (int x = 0; x <= length; ++x) {
                COLORREF c = GetPixel(target.canvas.dc, x, 1);
                row += c == kBackground ? '.' : char('0' + GetRValue(c) - 1);
            }
            EXPECT_EQ(row, at == 0 ? copied + "." : "." + copied) << "at " << at;
            EXPECT_EQ(Columns(target.canvas.dc, length + 1), std::string(size_t(length) + 1, '.'));
        }
    }
}

TEST_F(TransparentBltTest, StretchingPicksTheNearestSourcePixel) {
    // The strings follow the centre of each target pixel, (2x + 1) * sourceWidth / (2 * width),
    // and a centre exactly on a boundary takes the lower column. For 2 -> 3 the centres are 0.33,
    // 1.0 and 1.67, which gives "001"; for 8 -> 4 they are 1, 3, 5 and 7, which gives "0246".
    struct Case {
        int sourceWidth, width;
        const char* columns;
    };
    for (Case c :
         {Case{1, 3, "000"}, Case{2, 3, "001"}, Case{2, 5, "00011"}, Case{3, 4, "0112"}, Case{3, 5, "00122"},
          Case{5, 7, "0112334"}, Case{8, 9, "012334567"}, Case{8, 4, "0246"}, Case{4, 4, "0123"}}) {
        target.Fill(kBackground);
        EXPECT_TRUE(
            TransparentBlt(target.dc, 1, 0, c.width, 1, source.dc, 0, 0, c.sourceWidth, 1, RGB(255, 0, 255)));
        // The copy starts at x = 1 and two extra columns are read, so the dots at both ends show
        // that the neighbouring pixels were not touched.
        EXPECT_EQ(Columns(target.dc, c.width + 2), "." + std::string(c.columns) + ".")
            << c.sourceWidth << " -> " << c.width;
    }
}

TEST_F(TransparentBltTest, SourceOutsideItsBitmapReadsBlack) {
    // The source is 8 wide, so columns 6 and 7 exist and the next two do not.
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 4, 1, source.dc, 6, 0, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(Columns(target.dc, 5), "67kk.");
    target.Fill(kBackground);
    // Four source columns stretch over eight pixels, two each: columns -2 and -1 give "kkkk", then
    // 0 and 1 give "0011".
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 8, 1, source.dc, -2, 0, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(Columns(target.dc, 9), "kkkk0011.");
    // With black as the key, the outside leaves the target alone.
    target.Fill(kBackground);
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 4, 1, source.dc, 6, 0, 4, 1, RGB(0, 0, 0)));
    EXPECT_EQ(Columns(target.dc, 5), "67...");
    // Rows below the source too.
    target.Fill(kBackground);
    // Source row 3 is the last one, so the second target row reads from row 4, outside the bitmap.
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 3, 2, source.dc, 2, 3, 3, 2, RGB(255, 0, 255)));
    EXPECT_EQ(Columns(target.dc, 4), "234.");
    EXPECT_EQ(GetPixel(target.dc, 1, 1), kBlack);
    // Every row read is now outside and black is the key, so nothing is drawn and "234." remains
    // from the call before; the target is deliberately not refilled.
    EXPECT_TRUE(TransparentBlt(target.dc, 0, 0, 3, 2, source.dc, 2, 4, 3, 2, RGB(0, 0, 0)));
    EXPECT_EQ(Columns(target.dc, 4), "234.");
}

TEST_F(TransparentBltTest, ClipsToTheTargetAndReadsTheOriginalWithinOneBitmap) {
    // Only target columns 22 and 23 and rows 0 and 1 are visible. Clipping must move the source
    // start as well: row -1 is lost, so target (22, 0) shows source (0, 1).
    EXPECT_TRUE(TransparentBlt(target.dc, 22, -1, 4, 3, source.dc, 0, 0, 4, 3, RGB(255, 0, 255)));
    EXPECT_EQ(GetPixel(target.dc, 22, 0), RGB(1, 2, 7));
    EXPECT_EQ(GetPixel(target.dc, 23, 1), RGB(2, 3, 7));

    // The areas overlap by three pixels. Copying in place from left to right would smear column 0
    // into "000005"; reading the original pixels gives "001235".
    EXPECT_TRUE(TransparentBlt(source.dc, 1, 0, 4, 1, source.dc, 0, 0, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(Columns(source.dc, 6), "001235");
}

TEST_F(TransparentBltTest, Failures) {
    struct Case {
        int width, height, sourceWidth, sourceHeight;
        BOOL result;
    };
    // A negative size on either side fails, while a zero size succeeds and draws nothing. The
    // background check at the end holds for both.
    for (Case c : {Case{-4, 1, 4, 1, FALSE}, Case{4, -1, 4, 1, FALSE}, Case{4, 1, -4, 1, FALSE},
                   Case{4, 1, 4, -1, FALSE}, Case{0, 1, 4, 1, TRUE}, Case{4, 1, 0, 1, TRUE}}) {
        EXPECT_EQ(TransparentBlt(target.dc, 4, 0, c.width, c.height, source.dc, 4, 0, c.sourceWidth,
                                 c.sourceHeight, 0),
                  c.result);
    }
    EXPECT_FALSE(TransparentBlt(target.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(TransparentBlt(nullptr, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, 0));
    EXPECT_EQ(Columns(target.dc, 24), std::string(24, '.'));
}

}  // namespace
