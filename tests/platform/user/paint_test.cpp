// Update regions and painting: the erase of the first show, BeginPaint's clip, rcPaint and
// fErase, GetDC's clip and UpdateWindow.
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

// The class brush is HBRUSH(COLOR_BTNFACE + 1), so a pixel of this colour was erased and has not
// been painted over since.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
// Both the handler's fill and what a client area reads as before anything fills it, so black
// proves a paint only where an erase came first.
constexpr COLORREF kBlack = RGB(0, 0, 0);

class PaintTest : public WindowSystemTest {
protected:
    // Records what BeginPaint gave each WM_PAINT, after filling the whole client area black.
    void PaintBlackOnPaint() {
        // The lambda keeps `this`, so it must not outlive the fixture; TearDown drops the handler
        // before the object goes.
        SetHandler([this](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT) return std::nullopt;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // Far larger than the 486 by 312 client area on every side, so only the DC's clip
            // decides which pixels turn black.
            RECT everything{-100, -100, 5000, 5000};
            FillRect(dc, &everything, HBRUSH(GetStockObject(BLACK_BRUSH)));
            painted.push_back(paint);
            EndPaint(window, &paint);
            // A value, even 0, ends the message here; std::nullopt would send it on to default
            // processing.
            return 0;
        });
    }

    std::vector<PAINTSTRUCT> painted;
};

TEST_F(PaintTest, FirstShowErasesWithTheClassBrushAndTheFirstPaintNeedsNoErase) {
    PaintBlackOnPaint();
    HWND window = CreateTestDialog();
    // The erase comes with the show itself, before any WM_PAINT, so the count is already 1 here.
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), 1u);
    EXPECT_EQ(harness::PixelAt(window, 0, 0), kButtonFace);
    // Right and bottom are exclusive, so (485, 311) is the last pixel of a 486 by 312 client area.
    EXPECT_EQ(harness::PixelAt(window, 485, 311), kButtonFace);
    EXPECT_EQ(harness::PixelAt(window, 200, 100), kButtonFace);

    UpdateWindow(window);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_FALSE(painted[0].fErase);
    EXPECT_EQ(painted[0].rcPaint, (RECT{0, 0, 486, 312}));
    // Still 1: BeginPaint found the erase already done and sent no second WM_ERASEBKGND.
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), 1u);
    EXPECT_EQ(harness::PixelAt(window, 200, 100), kBlack);
}

TEST_F(PaintTest, AnEraseRefusedAtShowIsReportedByBeginPaintWithoutAskingAgain) {
    SetHandler([](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning 0 says the background was not erased, which leaves the erase owing until
        // BeginPaint.
        if (message == WM_ERASEBKGND) return 0;
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        // Answers 1 and 2 rather than 1 and 0, so the 0 of an unhandled message cannot pass for
        // "no erase owed".
        return paint.fErase ? 1 : 2;
    });
    HWND window = CreateTestDialog();
    EXPECT_EQ(harness::PixelAt(window, 10, 10), kBlack);  // nothing filled it
    // Sent directly because UpdateWindow would not hand back the handler's result, which carries
    // fErase.
    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 1);
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), 1u);
    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 2);  // validated: nothing left to erase
}

TEST_F(PaintTest, BeginPaintClipsToTheUpdateRegionAndReportsItsBounds) {
    HWND window = CreateTestDialog();
    PaintBlackOnPaint();
    // Drops the region left by the first show; otherwise the whole client area would be invalid
    // and the two small rectangles would add nothing.
    ValidateRect(window, nullptr);
    RECT first{10, 10, 20, 20}, second{50, 40, 60, 45};
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(window, &bounds, FALSE));
    // The smallest rectangle around both: left min(10, 50), top min(10, 40), right max(20, 60),
    // bottom max(20, 45).
    EXPECT_EQ(bounds, (RECT{10, 10, 60, 45}));

    UpdateWindow(window);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].rcPaint, (RECT{10, 10, 60, 45}));
    EXPECT_FALSE(painted[0].fErase);
    EXPECT_EQ(harness::PixelAt(window, 10, 10), kBlack);
    // The last pixel inside the first rectangle; (20, 20) below is the first one past its
    // exclusive corner.
    EXPECT_EQ(harness::PixelAt(window, 19, 19), kBlack);
    EXPECT_EQ(harness::PixelAt(window, 55, 42), kBlack);
    EXPECT_EQ(harness::PixelAt(window, 20, 20), kButtonFace);  // inside the bounds, outside the region
    EXPECT_EQ(harness::PixelAt(window, 30, 30), kButtonFace);
    EXPECT_EQ(harness::PixelAt(window, 0, 0), kButtonFace);
    EXPECT_FALSE(GetUpdateRect(window, &bounds, FALSE));
    // With nothing invalid the call returns FALSE and still overwrites the old bounds with an
    // empty rectangle.
    EXPECT_EQ(bounds, (RECT{0, 0, 0, 0}));
}

TEST_F(PaintTest, AnEraseAskedForOnceIsKeptUntilThePaint) {
    HWND window = CreateTestDialog();
    PaintBlackOnPaint();
    ValidateRect(window, nullptr);
    UpdateWindow(window);
    EXPECT_TRUE(painted.empty());

    RECT first{0, 0, 10, 10}, second{100, 100, 110, 110};
    InvalidateRect(window, &first, TRUE);
    // FALSE asks for no erase of its own, but must not cancel the one the first rectangle asked
    // for.
    InvalidateRect(window, &second, FALSE);
    // The show has already logged an erase, so the checks below count from here.
    size_t erasesBefore = CountLogged(WM_ERASEBKGND);
    UpdateWindow(window);
    // One erase serves the whole region, not one for each rectangle.
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), erasesBefore + 1);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_FALSE(painted[0].fErase);  // DefWindowProcA erased it

    InvalidateRect(window, &first, TRUE);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, TRUE));  // erases now, keeps the region
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), erasesBefore + 2);
    // The paint above left this pixel black, so button face here proves that GetUpdateRect erased
    // it.
    EXPECT_EQ(harness::PixelAt(window, 5, 5), kButtonFace);
    UpdateWindow(window);
    // The erase was used up by GetUpdateRect, so this paint sends none.
    EXPECT_EQ(CountLogged(WM_ERASEBKGND), erasesBefore + 2);
}

TEST_F(PaintTest, GetDCDrawsOnTheWholeClientAreaWhateverIsInvalid) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    // A single invalid pixel, (5, 5): if GetDC clipped to the update region, the corners checked
    // below would stay button face.
    RECT small{5, 5, 6, 6};
    InvalidateRect(window, &small, FALSE);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    RECT everything{-100, -100, 5000, 5000};
    FillRect(dc, &everything, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The first release gave the DC back, so a second one finds nothing to release and returns 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    EXPECT_EQ(harness::PixelAt(window, 0, 0), kBlack);
    EXPECT_EQ(harness::PixelAt(window, 485, 311), kBlack);
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(window, &bounds, FALSE));
    // Drawing through GetDC validates nothing; only the rectangle invalidated above is still
    // waiting for a paint.
    EXPECT_EQ(bounds, small);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceOnlyWhenSomethingIsInvalid) {
    HWND window = CreateTestDialog();
    PaintBlackOnPaint();
    ValidateRect(window, nullptr);
    EXPECT_TRUE(UpdateWindow(window));
    // UpdateWindow returns TRUE whether or not it paints, so the log has to tell the two cases
    // apart.
    EXPECT_EQ(CountLogged(WM_PAINT), 0u);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(CountLogged(WM_PAINT), 1u);
    EXPECT_EQ(harness::PaintCount(window), 1u);
}

TEST_F(PaintTest, InvalidationOutsideTheClientAreaOrOfAHiddenWindowLeavesNothingToPaint) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    // Starts at x = 600, past the client width of 486, so its overlap with the client area is
    // empty although the call succeeds.
    RECT outside{600, 0, 700, 10};
    EXPECT_TRUE(InvalidateRect(window, &outside, TRUE));
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));

    HWND hidden = CreateTestDialog("HIDDEN");
    // The call succeeds on a window that is not visible, but no update region is kept for it.
    EXPECT_TRUE(InvalidateRect(hidden, nullptr, TRUE));
    EXPECT_FALSE(GetUpdateRect(hidden, nullptr, FALSE));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(PaintTest, BeginPaintWithNothingInvalidDrawsNothing) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The DC is valid even with nothing to paint; its empty clip is what discards the fill below.
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(paint.rcPaint, (RECT{0, 0, 0, 0}));
    RECT everything{0, 0, 486, 312};
    FillRect(dc, &everything, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &paint);
    EXPECT_EQ(harness::PixelAt(window, 100, 100), kButtonFace);
}

TEST_F(PaintTest, ScreenDCDrawsOnTheDesktop) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    EXPECT_NE(bitmap, nullptr);
    // SetPixel returns CLR_INVALID for a point outside the clip, so this also shows that (1023,
    // 767) lies on the screen.
    EXPECT_TRUE(SetPixel(screen, 1023, 767, RGB(1, 2, 3)) != CLR_INVALID);
    EXPECT_EQ(GetPixel(screen, 1023, 767), RGB(1, 2, 3));
    DeleteObject(bitmap);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

}  // namespace
}  // namespace windowtest
