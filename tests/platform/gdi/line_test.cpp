#include "line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>

#include "canvas.h"

namespace {

using namespace gditest;
using Points = std::vector<std::pair<int, int>>;

// All three colour bytes are full, so the word means white in either byte order and Picture gives
// it the letter of kWhite.
constexpr uint32_t kLit = 0xFFFFFF;

// The lit pixels of a surface, in row order.
Points Lit(const gdi::Surface& s) {
    Points lit;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Row(y)[x] == kLit) lit.emplace_back(x, y);
    return lit;
}

Points Sorted(Points p) {
    // Comparing (y, x) pairs puts (5, 0) before (0, 1), which is the order in which Lit scans a
    // surface.
    std::sort(p.begin(), p.end(),
              [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    return p;
}

// The start belongs to the segment and the end does not, so equal ends light nothing. The pixels
// in lit may stand in any order.
struct Segment {
    POINT from, to;
    Points lit;
};

// Drawn 8 pixels in from the corner of a 24 × 24 surface, so that every pixel is inside.
TEST(Line, LightsThePixelsOfThePlatformRule) {
    // In the first case y is 2x/5: 0.4 gives 0, 0.8 and 1.2 give 1, 1.6 gives 2, and the end (5,
    // 2) stays dark. Halves go to the smaller coordinate below zero too: towards (4, -2), -0.5
    // gives -1 and not 0.
    const Segment cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{5, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        // Exact halves go to the smaller coordinate, whichever way the segment runs.
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{4, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{0, 0}, {4, -2}, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
        {{0, 0}, {-4, 2}, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}},
        {{0, 0}, {1, 2}, {{0, 0}, {0, 1}}},
        {{0, 0}, {-1, -2}, {{0, 0}, {-1, -1}}},
        // Steep segments step along y.
        {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {{0, 0}, {-2, 5}, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}}},
        {{0, 0}, {3, -6}, {{0, 0}, {0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}}},
        {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {-3, -3}, {{0, 0}, {-1, -1}, {-2, -2}}},
        {{5, 0}, {0, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {{10, 10}, {10, 11}, {{10, 10}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Segment& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.from.x << "," << c.from.y << ")->(" << c.to.x << "," << c.to.y << ")");
        gdi::Surface s(24, 24);
        // The offset of 8 keeps negative coordinates on the surface: the lowest in the table, -6,
        // lands on 2 and the highest, 11, on 19.
        gdi::DrawSegment(s, s.Bounds(), POINT{c.from.x + 8, c.from.y + 8}, POINT{c.to.x + 8, c.to.y + 8},
                         kLit);
        Points expect;
        for (auto [x, y] : c.lit) expect.emplace_back(x + 8, y + 8);
        EXPECT_EQ(Lit(s), Sorted(expect));
    }
}

// Clipping only drops pixels: a segment clipped to a window lights exactly the pixels the
// unclipped segment lights inside it, for every direction and for ends outside the window.
TEST(Line, ClippingDropsPixelsWithoutMovingThem) {
    const RECT window{20, 25, 41, 40};
    // The fixed seed gives the same segments on every run, so a failure can be repeated.
    uint32_t seed = 1;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the remainder is taken.
        return int((seed >> 8) % uint32_t(range));
    };
    for (int n = 0; n < 2000; ++n) {
        POINT from{next(64), next(64)}, to{next(64), next(64)};
        gdi::Surface whole(64, 64), clipped(64, 64);
        gdi::DrawSegment(whole, whole.Bounds(), from, to, kLit);
        gdi::DrawSegment(clipped, window, from, to, kLit);
        Points expect;
        for (auto [x, y] : Lit(whole))
            if (x >= window.left && x < window.right && y >= window.top && y < window.bottom)
                expect.emplace_back(x, y);
        ASSERT_EQ(Lit(clipped), expect)
            << "(" << from.x << "," << from.y << ")->(" << to.x << "," << to.y << ")";
    }
}

// Even the difference of two coordinates may not fit an int here: INT_MAX - INT_MIN is 2^32 - 1.
// From (3, -100000) to (5, 100000) x is 4 + y / 100000, which rounds to 4 on rows 0 to 7. From
// (INT_MAX, INT_MIN) to (INT_MIN, INT_MAX) x + y stays -1, so the line misses the surface.
TEST(Line, FarEndPointsKeepTheirPixels) {
    const Segment cases[] = {
        // y = 6 + x / 30000 rounds to 6 all across the surface.
        {{-30000, 5}, {30000, 7}, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}},
        {{30000, 7}, {-30000, 5}, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}},
        // At x = 0 the exact y is one half: the smaller one.
        {{-30000, 0}, {30000, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{30000, 1}, {-30000, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{3, -100000}, {5, 100000}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {}},
        {{2, INT_MAX}, {2, INT_MIN}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}},
        // Ends outside, line missing the surface.
        {{-10, -1}, {100, -1}, {}},
        {{-50, 20}, {20, -50}, {}},
    };
    for (const Segment& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.from.x << "," << c.from.y << ")->(" << c.to.x << "," << c.to.y << ")");
        gdi::Surface s(6, 8);
        gdi::DrawSegment(s, s.Bounds(), c.from, c.to, kLit);
        EXPECT_EQ(Lit(s), Sorted(c.lit));
    }
}

TEST(LineTo, DrawsFromTheCurrentPositionWithTheSelectedPen) {
    Canvas canvas(6, 4);
    canvas.Fill(kBlack);
    HPEN red = CreatePen(PS_SOLID, 0, kRed), green = CreatePen(PS_SOLID, 1, kGreen);
    HGDIOBJ original = SelectObject(canvas.dc, red);
    // Starts at a value the call must overwrite, so the zeros below show that a new DC's position
    // is (0, 0).
    POINT previous{-1, -1};
    EXPECT_TRUE(MoveToEx(canvas.dc, 0, 0, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    EXPECT_TRUE(LineTo(canvas.dc, 5, 0));
    SelectObject(canvas.dc, green);
    EXPECT_TRUE(LineTo(canvas.dc, 5, 3));  // continues from (5, 0)
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(LineTo(canvas.dc, 0, 3));  // moves without painting
    SelectObject(canvas.dc, red);
    EXPECT_TRUE(LineTo(canvas.dc, 0, 1));
    MoveToEx(canvas.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 1);
    const std::map<COLORREF, char> letters{{kBlack, '.'}, {kRed, 'r'}, {kGreen, 'g'}};
    // Each line leaves its end pixel to the next: red covers x 0 to 4 of the top row, green takes
    // (5, 0) to (5, 2), and the last red line runs up from (0, 3) to (0, 2), leaving (0, 1) black.
    EXPECT_EQ(Picture(canvas.dc, 6, 4, letters),
              (std::vector<std::string>{"rrrrrg", ".....g", "r....g", "r....."}));

    SelectObject(canvas.dc, original);
    DeleteObject(red);
    DeleteObject(green);
}

// A memory DC has a shortcut for segments that lie wholly inside its bitmap; it must light what
// the general rule lights, also for ends on the last row and column and just past them.
TEST(LineTo, AMemoryDcLightsWhatTheSegmentRuleLights) {
    constexpr int kW = 9, kH = 7;
    Canvas canvas(kW, kH);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    uint32_t seed = 7;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range)) - 1;  // -1 … range - 2
    };
    for (int n = 0; n < 3000; ++n) {
        // x runs from -1 to 9 and y from -1 to 7, one step beyond the bitmap on each side, so
        // segments both inside and outside the shortcut's limits occur.
        POINT from{next(kW + 2), next(kH + 2)}, to{next(kW + 2), next(kH + 2)};
        canvas.Fill(kBlack);
        MoveToEx(canvas.dc, from.x, from.y, nullptr);
        LineTo(canvas.dc, to.x, to.y);
        gdi::Surface expect(kW, kH);
        gdi::DrawSegment(expect, expect.Bounds(), from, to, kLit);
        const std::map<COLORREF, char> letters{{kBlack, '.'}, {kWhite, 'w'}};
        ASSERT_EQ(Picture(canvas.dc, kW, kH, letters), Picture(expect, letters))
            << "(" << from.x << "," << from.y << ")->(" << to.x << "," << to.y << ")";
    }
}

// Long rows far past the surface, and one one-step segment per pixel, which paints its start.
TEST(LineTo, PaintsOnlyInsideASurfaceDcClip) {
    for (bool oneStep : {false, true}) {
        SCOPED_TRACE(oneStep ? "one step per pixel" : "long rows");
        gdi::Surface window(8, 3);
        gdi::Region clip(RECT{0, 0, 3, 3});
        clip.Add(RECT{5, 1, 8, 2});
        HDC dc = gdi::CreateSurfaceDC(&window, clip);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        for (int y = 0; y < 3; ++y) {
            for (int x = oneStep ? 0 : -1000; x < (oneStep ? 8 : -999); ++x) {
                MoveToEx(dc, x, y, nullptr);
                LineTo(dc, oneStep ? x + 1 : 1000, y);
            }
        }
        EXPECT_EQ(Picture(window, {{kBlack, '.'}, {kWhite, 'w'}}),
                  (std::vector<std::string>{"www.....", "www..www", "www....."}));
        gdi::DeleteSurfaceDC(dc);
    }
}

TEST(LineTo, MonochromePenColourIsTheNearerOfBlackAndWhite) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HPEN light = CreatePen(PS_SOLID, 0, RGB(0, 255, 255));
    HGDIOBJ previousPen = SelectObject(dc, light);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2, 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 2, 0), kBlack);
    MoveToEx(dc, 1, 1, nullptr);  // one step: its start alone
    LineTo(dc, 2, 1);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dc, 2, 1), kBlack);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBitmap);
    DeleteObject(light);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
