// The text block: where layout puts it, how each tick moves and turns it, what the tick
// clears and draws in the text layer and what it invalidates.
#include <gtest/gtest.h>

#include <algorithm>

#include "overlay_fixture.h"

namespace {

using TextBlockTest = OverlayTest;

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.left < r.right && r.top < r.bottom ? r : RECT{};
}

TEST_F(TextBlockTest, LayoutPutsTheFirstRowOnTheLastClientRowWithNineCellHeights) {
    const LONG R = client.right, B = client.bottom;
    EXPECT_EQ(CellHeightOfOverlayFont(window), 15) << "a positive font height is the cell height";
    const LONG H = 9 * CellHeightOfOverlayFont(window);
    EXPECT_EQ(clientRect, client) << "the first read goes to the caller's rectangle";
    EXPECT_EQ(textBlock.textRect, (RECT{0, B - 1, R - 6, B - 1 + H}));
    EXPECT_EQ(textBlock.bounds, (RECT{1, 1, R - 1, B - 1}));
    EXPECT_EQ(textBlock.direction, 1);
}

TEST_F(TextBlockTest, TicksRiseAndFallBetweenTheBoundsTurningOnEqualityAndInvalidatingOldAndNew) {
    const LONG R = client.right, B = client.bottom;
    const LONG H = textBlock.textRect.bottom - textBlock.textRect.top;
    const int cycle = 2 * (B - 2 + H);
    const int downTurn = B + H;            // bottom reaches 1, the top of the bounds
    const int upTurn = 2 * B + 2 * H - 2;  // top is back at B - 1, the bottom of the bounds
    const int lastTick = upTurn + cycle + 1;

    struct State {
        LONG top;
        LONG direction;
    };
    std::vector<State> after(lastTick + 1);
    after[0] = {textBlock.textRect.top, textBlock.direction};
    for (int tick = 1; tick <= lastTick; ++tick) {
        ValidateRect(window, NULL);
        RECT old = textBlock.textRect;
        Tick();
        const RECT& moved = textBlock.textRect;
        ASSERT_EQ(moved.top, old.top + after[tick - 1].direction) << "tick " << tick;
        ASSERT_EQ(moved.bottom - moved.top, H) << "tick " << tick;
        ASSERT_EQ(moved.left, 0);
        ASSERT_EQ(moved.right, R - 6);
        RECT both{0, std::min(old.top, moved.top), R - 6, std::max(old.bottom, moved.bottom)};
        RECT invalid;
        GetUpdateRect(window, &invalid, FALSE);
        ASSERT_EQ(invalid, Intersection(both, client)) << "tick " << tick;
        after[tick] = {moved.top, textBlock.direction};
    }

    struct Expected {
        int tick;
        LONG top;
        LONG direction;
    };
    const Expected table[] = {
        {1, B, -1},      // one pixel down, then turned up at once
        {2, B - 1, -1},  // back on the bottom bound: stays upwards
        {3, B - 2, -1},
        {downTurn - 1, 2 - H, -1},  // bottom 2 moving up does not turn
        {downTurn, 1 - H, 1},       // bottom 1: turns, and this position is drawn
        {downTurn + 1, 2 - H, 1},
        {upTurn - 1, B - 2, 1},
        {upTurn, B - 1, -1},  // top on the bottom bound: turns
        {upTurn + 1, B - 2, -1},
        {upTurn + cycle, B - 1, -1},
        {upTurn + cycle + 1, B - 2, -1},
    };
    for (const Expected& e : table) {
        EXPECT_EQ(after[e.tick].top, e.top) << "tick " << e.tick;
        EXPECT_EQ(after[e.tick].direction, e.direction) << "tick " << e.tick;
    }
    for (int tick = upTurn + 1; tick < upTurn + cycle; ++tick)
        ASSERT_NE(after[tick].top, B - 1) << "a cycle has one upward turn, tick " << tick;
}

TEST_F(TextBlockTest, TickInvalidatesWithoutErasing) {
    for (int i = 0; i < 5; ++i) Tick();  // both rectangles of the next tick reach into view
    HDC dc = GetDC(window);
    HBRUSH marker = CreateSolidBrush(RGB(9, 90, 190));
    FillRect(dc, &client, marker);
    DeleteObject(marker);
    ReleaseDC(window, dc);
    ValidateRect(window, NULL);
    Tick();
    UpdateWindow(window);  // the dialog's own paint: it would erase what asks for erasing
    EXPECT_EQ(Count(WindowPixels(), RGB(9, 90, 190)), size_t(client.right * client.bottom));
}

TEST_F(TextBlockTest, ClearCoversTheGivenClientRectangleNotTheLayer) {
    HDC layer = overlayLayers.textLayer;
    const LONG R = client.right, B = client.bottom;
    const COLORREF marker = RGB(9, 9, 9);
    for (int i = 0; i < 40; ++i) Tick();  // the block well into view, its top at B - 39

    // Empty rectangles clear nothing; the text is drawn all the same.
    for (RECT empty : {RECT{0, 0, 0, 0}, RECT{0, 0, R, 0}, RECT{0, 0, 0, B}}) {
        SetPixel(layer, 5, 5, marker);
        std::vector<COLORREF> before = Pixels(layer);
        Tick(empty);
        EXPECT_EQ(GetPixel(layer, 5, 5), marker);
        EXPECT_NE(Pixels(layer), before) << "the moved text is drawn";
    }

    // A smaller rectangle clears that much of the layer, from its origin.
    SetPixel(layer, 5, 5, marker);
    SetPixel(layer, R - 2, 5, marker);
    SetPixel(layer, 5, 12, marker);
    Tick(RECT{0, 0, R / 2, 10});
    EXPECT_EQ(GetPixel(layer, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(layer, R - 2, 5), marker);
    EXPECT_EQ(GetPixel(layer, 5, 12), marker);

    Tick();
    EXPECT_EQ(GetPixel(layer, R - 2, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(layer, 5, 12), RGB(0, 0, 0));
    std::vector<COLORREF> pixels = Pixels(layer);
    EXPECT_EQ(Count(pixels, RGB(0, 0, 0)) + Count(pixels, RGB(255, 255, 255)), pixels.size())
        << "white text on black, nothing else";
}

TEST_F(TextBlockTest, LinesWiderThanTheBlockAreDrawnPastItsRightEdge) {
    for (int i = 0; i < 40; ++i) Tick();
    const LONG R = client.right, B = client.bottom;
    size_t beyond = 0;
    for (LONG y = 0; y < B; ++y)
        for (LONG x = R - 6; x < R; ++x)
            beyond += GetPixel(overlayLayers.textLayer, x, y) == RGB(255, 255, 255);
    EXPECT_GT(beyond, 0u) << "the first lines are wider than the block and are not clipped to it";
}

}  // namespace
