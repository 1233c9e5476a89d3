// The overlay's layers: their size and first contents, the two timers, and the keyed
// composition over a paint rectangle.
#include <gtest/gtest.h>

#include <map>

#include "overlay_fixture.h"

namespace {

using OverlayLayersTest = OverlayTest;

// One step of red away from black, so a pixel showing the background can be told from a cleared or
// keyed one.
constexpr COLORREF kBackground = RGB(1, 0, 0);
constexpr COLORREF kMarker = RGB(9, 90, 190);

TEST_F(OverlayLayersTest, LayersAreClientSizedWithABackgroundOfOneRedAndABlackTextLayer) {
    const LONG R = client.right, B = client.bottom;
    for (HDC layer : {overlayLayers.backgroundLayer, overlayLayers.textLayer, overlayLayers.backBuffer}) {
        // GetPixel returns CLR_INVALID outside a DC's bitmap. The last client pixel must be
        // readable and its neighbours to the right and below must not, which pins each layer to
        // exactly R by B.
        EXPECT_NE(GetPixel(layer, R - 1, B - 1), CLR_INVALID);
        EXPECT_EQ(GetPixel(layer, R, B - 1), CLR_INVALID);
        EXPECT_EQ(GetPixel(layer, R - 1, B), CLR_INVALID);
    }
    std::vector<COLORREF> background = Pixels(overlayLayers.backgroundLayer);
    EXPECT_EQ(Count(background, kBackground), background.size());
    std::vector<COLORREF> text = Pixels(overlayLayers.textLayer);
    EXPECT_EQ(Count(text, RGB(0, 0, 0)), text.size()) << "cleared to black when created";
}

TEST_F(OverlayLayersTest, TimersTickAtTheirPeriodsUntilStopped) {
    ValidateRect(window, NULL);  // nothing else to fetch: only timers
    std::map<WPARAM, std::vector<DWORD>> times;
    // GetMessageA waits until a timer is due, so forty fetches collect ticks of both timers, and
    // message.time gives the moment of each.
    for (int i = 0; i < 40; ++i) {
        MSG message;
        ASSERT_EQ(GetMessageA(&message, NULL, 0, 0), TRUE);
        ASSERT_EQ(message.message, UINT(WM_TIMER));
        ASSERT_EQ(message.hwnd, window);
        times[message.wParam].push_back(message.time);
    }
    // An id besides the two overlay timers would add a third key here.
    ASSERT_EQ(times.size(), 2u);
    const std::pair<WPARAM, DWORD> periods[] = {{FRAME_TIMER_ID, 10}, {TEXT_TIMER_ID, TEXT_TIMER_PERIOD}};
    for (auto [id, period] : periods) {
        const std::vector<DWORD>& t = times[id];
        // The comparison below starts at index 2, so four ticks give at least two checked
        // intervals, 1 to 2 and 2 to 3.
        ASSERT_GE(t.size(), 4u) << "timer " << id;
        // The first tick may be late (the display's first present moves the clock).
        for (size_t i = 2; i < t.size(); ++i)
            EXPECT_EQ(t[i] - t[i - 1], period) << "timer " << id << " tick " << i;
    }

    StopOverlayTimers(window);
    // GetMessageA would block forever with no timer left, so this one ends the wait. Its 100 ms
    // leave room for ten periods of the 10 ms frame timer, whose tick would arrive first if it
    // were still running.
    SetTimer(window, 99, 100, NULL);
    MSG message;
    ASSERT_EQ(GetMessageA(&message, NULL, 0, 0), TRUE);
    EXPECT_EQ(message.message, UINT(WM_TIMER));
    EXPECT_EQ(message.wParam, 99u) << "no overlay tick after the stop";
}

// Starts each test from surfaces whose colour no layer contains, so a pixel that was never copied
// stays recognisable in both the window and the back buffer.
class Composition : public OverlayTest {
protected:
    void SetUp() override {
        // The base must run first: it creates the window and the layers that are filled here.
        OverlayTest::SetUp();
        // The window and the back buffer under the copies hold the marker, so a copy that
        // keys out black shows it.
        HDC dc = GetDC(window);
        HBRUSH marker = CreateSolidBrush(kMarker);
        FillRect(dc, &client, marker);
        FillRect(overlayLayers.backBuffer, &client, marker);
        DeleteObject(marker);
        ReleaseDC(window, dc);
    }
    void Compose(const RECT& paintRect) {
        HDC dc = GetDC(window);
        ComposeOverlay(dc, &paintRect);
        ReleaseDC(window, dc);
    }
};

TEST_F(Composition, OnlyExactBlackTextIsKeyedAndTheBackgroundIsCopiedWithoutAKey) {
    struct Case {
        COLORREF text;
        COLORREF background;
        COLORREF shown;
    };
    // Each case sets one pixel in the text layer and the one under it in the background layer.
    // Black over black must come out black: if the background were copied with the key too, the
    // marker would remain.
    const Case cases[] = {
        {RGB(0, 0, 0), kBackground, kBackground},   // the key: the background shows
        {RGB(0, 0, 1), kBackground, RGB(0, 0, 1)},  // near black is not the key
        {RGB(1, 0, 0), RGB(0, 0, 0), RGB(1, 0, 0)},     {RGB(255, 255, 255), kBackground, RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},  // black drawn into the background
        {RGB(0, 0, 0), RGB(0, 200, 0), RGB(0, 200, 0)},
    };
    // Case i has column 10 + i of row 10 to itself, so one composition covers them all.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SetPixel(overlayLayers.textLayer, 10 + i, 10, cases[i].text);
        SetPixel(overlayLayers.backgroundLayer, 10 + i, 10, cases[i].background);
    }
    Compose(client);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(harness::PixelAt(window, 10 + i, 10), cases[i].shown) << "case " << i;
        EXPECT_EQ(GetPixel(overlayLayers.backBuffer, 10 + i, 10), cases[i].shown) << "case " << i;
    }
    std::vector<COLORREF> shown = WindowPixels();
    // Cases 0 and 2 both show RGB(1, 0, 0), the background colour, so only four of the six pixels
    // differ from it.
    EXPECT_EQ(Count(shown, kBackground), shown.size() - 4) << "elsewhere the background";
}

TEST_F(Composition, ZeroSizePaintRectangleCopiesNothing) {
    // White text on the corner shared by the first two rectangles would show if even one pixel
    // there were copied.
    SetPixel(overlayLayers.textLayer, 20, 20, RGB(255, 255, 255));
    std::vector<COLORREF> backBuffer = Pixels(overlayLayers.backBuffer);
    for (RECT empty : {RECT{20, 20, 20, 40}, RECT{20, 20, 40, 20}, RECT{0, 0, 0, 0}}) {
        Compose(empty);
        std::vector<COLORREF> shown = WindowPixels();
        EXPECT_EQ(Count(shown, kMarker), shown.size());
        EXPECT_EQ(Pixels(overlayLayers.backBuffer), backBuffer);
    }
}

TEST_F(Composition, EverySurfaceIsReadAtThePaintRectanglesOwnCoordinates) {
    const RECT paint{30, 20, 60, 50};
    SetPixel(overlayLayers.textLayer, 35, 25, RGB(255, 255, 255));    // inside the rectangle
    // The rectangle starts at 30, 20, so a text layer read from its origin would put this green
    // pixel at 35, 25, where white is expected.
    SetPixel(overlayLayers.textLayer, 5, 5, RGB(0, 255, 0));          // at its offset from the origin
    // Right and bottom are exclusive, so 59, 49 is the last pixel copied for a right of 60 and a
    // bottom of 50.
    SetPixel(overlayLayers.backgroundLayer, 59, 49, RGB(0, 0, 200));  // its last pixel
    SetPixel(overlayLayers.backgroundLayer, 29, 49, RGB(0, 0, 200));  // just left of it
    std::vector<COLORREF> backBuffer = Pixels(overlayLayers.backBuffer);
    Compose(paint);

    for (LONG y = 0; y < client.bottom; ++y)
        for (LONG x = 0; x < client.right; ++x) {
            bool inside = x >= paint.left && x < paint.right && y >= paint.top && y < paint.bottom;
            COLORREF expected = !inside              ? kMarker
                                : x == 35 && y == 25 ? RGB(255, 255, 255)
                                : x == 59 && y == 49 ? RGB(0, 0, 200)
                                                     : kBackground;
            ASSERT_EQ(harness::PixelAt(window, x, y), expected) << x << ", " << y;
            if (!inside) {
                // Pixels stores rows one after another, so y * width + x finds the same pixel in
                // the copy taken before composing.
                ASSERT_EQ(GetPixel(overlayLayers.backBuffer, x, y), backBuffer[y * client.right + x]);
            }
        }
}

}  // namespace
