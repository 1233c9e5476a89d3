#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine_fixture.h"
#include "star_frame.h"
#include "window_stand_in.h"

namespace {

using Pixel = std::pair<int, int>;
using LitPixels = std::map<Pixel, int>;  // grey level of every pixel that is not black

class StarFrame : public EngineTest {
protected:
    // The engine state is set first and the window created after it; TearDown undoes the two in
    // reverse.
    void SetUp() override {
        EngineTest::SetUp();
        window = CreateWindowStandIn(400, 300);
    }
    void TearDown() override {
        DestroyWindowStandIn(window);
        EngineTest::TearDown();
    }

    void Render() { RenderStarFrame(window.dc, &clientRect, (HBRUSH)GetStockObject(BLACK_BRUSH)); }

    // Every star steps far to the right of the frame, where neither a dot nor a streak shows.
    void ParkAllStars() {
        // Depth 258 less speed 2 is 256, where x projects to 100000 + 200 = 100200, the point the
        // star was last at. That lies past the right edge, so the step culls it to depth 0 and a
        // second frame would respawn it in view.
        for (int i = 0; i < STAR_COUNT; i++) Star(i) = StarRecord{100000, 0, 258, 100200, 150, 0, 0};
    }

    // At depth 256 after the advance, star i projects to (toX, toY); it was last at (fromX, fromY).
    void Place(int i, LONG fromX, LONG fromY, LONG toX, LONG toY) {
        // Subtracts the frame centre (200, 150), which the projection adds back: a target of (110,
        // 100) is stored as (-90, -50). The last point becomes the start of the streak. Another
        // speed or geometry would move the result.
        Star(i) = StarRecord{toX - 200, toY - 150, 258, fromX, fromY, 0, 0};
    }

    LitPixels Lit() {
        std::vector<uint8_t> rgb = ReadRgbPixels(window);
        LitPixels lit;
        for (size_t p = 0; p < rgb.size() / 3; p++) {
            uint8_t r = rgb[3 * p], g = rgb[3 * p + 1], b = rgb[3 * p + 2];
            if (r || g || b) {
                EXPECT_TRUE(r == g && g == b) << "stars are grey";
                // Pixels come row by row, three bytes each: in a window 400 wide, p = 1234 is x
                // 34, y 3.
                lit[{int(p % size_t(window.width)), int(p / size_t(window.width))}] = g;
            }
        }
        return lit;
    }

    void FillTarget(int stockBrush) {
        RECT all = {0, 0, window.width, window.height};
        FillRect(window.dc, &all, (HBRUSH)GetStockObject(stockBrush));
    }

    RECT clientRect = {0, 0, 400, 300};
    WindowStandIn window{};
};

TEST_F(StarFrame, FirstFrameOfAFreshPoolShowsNoSegments) {
    // On a white target an empty result also proves that the black frame was copied, since
    // untouched pixels would count as lit.
    FillTarget(WHITE_BRUSH);
    Render();
    EXPECT_TRUE(Lit().empty());
    Render();
    EXPECT_GT(Lit().size(), 500u) << "from the second frame on the stars streak";
}

TEST_F(StarFrame, DotsLightThePixelBelowInTheStarsGreyHigherIndexOnTop) {
    starSettings.trailsOn = 0;
    ParkAllStars();
    // The grey is the star's index modulo 256, so star 100 shows 100, star 999 shows 231, and
    // stars 0, 256, 512 and 768 are black and missing from the expected map.
    Place(100, 0, 0, 210, 170);
    Place(255, 0, 0, 50, 50);  // white, then painted over by black star 256
    Place(256, 0, 0, 50, 50);
    // Star 510 has grey 254 and 511 has 255 at the same point; the 255 expected there shows that
    // the higher index is drawn last.
    Place(510, 0, 0, 60, 60);
    Place(511, 0, 0, 60, 60);
    Place(999, 0, 0, 399, 298);
    Place(77, 0, 0, 100, 299);  // the last row: its dot falls below the frame
    Place(0, 0, 0, 5, 5);
    Place(512, 0, 0, 6, 6);
    Place(768, 0, 0, 7, 7);
    Render();
    EXPECT_EQ(Lit(), (LitPixels{{{210, 171}, 100}, {{60, 61}, 255}, {{399, 299}, 231}}));
}

TEST_F(StarFrame, StreaksRunFromTheTrailUpToButNotIncludingTheStar) {
    ParkAllStars();
    Place(40, 100, 100, 110, 100);
    // 410 is beyond the width of 400, so the step sets the depth to 0, yet the streak is still
    // drawn for pixels 390 to 399.
    Place(41, 390, 150, 410, 150);  // leaves the frame: culled, painted up to the edge
    Place(42, 200, 200, 200, 200);  // has not moved: nothing
    Place(43, 10, 290, 10, 280);
    Render();
    LitPixels expected;
    for (int x = 100; x < 110; x++) expected[{x, 100}] = 40;
    for (int x = 390; x < 400; x++) expected[{x, 150}] = 41;
    // The streak runs upwards, so its start 290 is lit and its end 280 is not.
    for (int y = 290; y > 280; y--) expected[{10, y}] = 43;
    EXPECT_EQ(Lit(), expected);
    EXPECT_EQ(Star(41).z, 0);
}

TEST_F(StarFrame, FrameLandsAtTheTargetsOriginAtItsOwnSize) {
    DestroyWindowStandIn(window);
    window = CreateWindowStandIn(450, 320);
    // The target is larger than the frame, and its white must survive to the right of column 399
    // and below row 299.
    FillTarget(WHITE_BRUSH);
    Render();
    std::vector<uint8_t> rgb = ReadRgbPixels(window);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 450; x++)
            ASSERT_EQ(rgb[3 * (size_t(y) * 450 + x)], x < 400 && y < 300 ? 0 : 255) << x << "," << y;
}

TEST_F(StarFrame, ClearFillsOnlyFillRectWithFillBrush) {
    // A non-black brush and a rectangle smaller than the frame: the rest of the frame keeps
    // the new bitmap's black, and the target beyond the frame is untouched.
    DestroyWindowStandIn(window);
    window = CreateWindowStandIn(450, 320);
    FillTarget(WHITE_BRUSH);
    ParkAllStars();
    const RECT fill = {30, 20, 250, 180};
    HBRUSH brush = CreateSolidBrush(RGB(0, 40, 200));
    RenderStarFrame(window.dc, &fill, brush);
    DeleteObject(brush);
    std::vector<uint8_t> rgb = ReadRgbPixels(window);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 450; x++) {
            // The expected colour is chosen in this order: outside the frame white, inside the
            // fill the brush colour, elsewhere black.
            const bool inFrame = x < 400 && y < 300;
            const bool inFill = x >= fill.left && x < fill.right && y >= fill.top && y < fill.bottom;
            const uint8_t* p = &rgb[3 * (size_t(y) * 450 + x)];
            const COLORREF shown = RGB(p[0], p[1], p[2]);
            ASSERT_EQ(shown, !inFrame ? RGB(255, 255, 255)
                             : inFill ? RGB(0, 40, 200)
                                      : RGB(0, 0, 0))
                << x << "," << y;
        }
}

TEST_F(StarFrame, FramesHoldNoGdiObjects) {
    HANDLE process = GetCurrentProcess();
    DWORD before = GetGuiResources(process, GR_GDIOBJECTS);
    for (int frame = 0; frame < 3; frame++) Render();
    EXPECT_EQ(GetGuiResources(process, GR_GDIOBJECTS), before);
    // Without this, a counter that read 0 throughout would satisfy the comparison above.
    EXPECT_GT(before, 0u) << "the window stand-in's own objects are counted";
}

TEST_F(StarFrame, EmptyClientAreaOrNoPoolDrawsAndStepsNothing) {
    struct Case {
        RECT client;
        bool pool;
    };
    const Case cases[] = {{{0, 0, 0, 300}, true}, {{0, 0, 400, 0}, true}, {{0, 0, 400, 300}, false}};
    for (const Case& c : cases) {
        clientRect = c.client;
        SetFrameGeometry(clientRect);
        starPool = c.pool ? &pool : NULL;
        FillTarget(WHITE_BRUSH);
        DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        Render();
        // Stepping a fresh star would respawn it and draw from the generator, so a state still at
        // 0 shows that no star was stepped.
        EXPECT_EQ(RandomState, 0u);
        EXPECT_EQ(Star(0).z, 0);
        EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
        std::vector<uint8_t> rgb = ReadRgbPixels(window);
        // White is 255 in all three bytes, so a single changed pixel lowers the count below the
        // buffer's size.
        EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 255), std::ptrdiff_t(rgb.size())) << "target untouched";
    }
}

}  // namespace
