// The headless display: paints that never wait, presents at most one per virtual 60 Hz
// refresh, only what was drawn, nothing while minimised,
// the end of a thread that would wait for ever, the choice of backend and its closing at
// process exit.
#include <cstdlib>

#include "display/display.h"
#include "display/headless_display.h"
#include "kernel/process.h"
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using HeadlessDisplayTest = WindowSystemTest;

// A paint handler that fills what it is asked to paint with the colour `color` holds then.
void PaintWithBrush(const COLORREF& color) {
    SetHandler([&color](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    });
}

// One repaint of a window that repaints at every fetch; the clock when its paint came.
uint64_t Repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    MSG msg = Fetch();
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessageA(&msg);
    return harness::Clock();
}

// Painting never waits for the screen: a window that repaints at every fetch gets as many
// paints as its paints' cost allows, and the screen one picture per refresh, the latest.
TEST_F(HeadlessDisplayTest, AContinuouslyRepaintedWindowPaintsManyTimesPerRefreshAndPresentsOnce) {
    int shade = 0;
    SetHandler([&shade](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(RGB(shade % 256, 99, 199));
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    });
    HWND window = CreateTestDialog();
    Repaint(window);
    PresentPending();
    const uint64_t start = harness::Clock(), frames = harness::FrameCount();
    uint64_t presentedAt = frames;
    int presentsWithTheLatestPicture = 0;
    // Ten paints a millisecond, for 200 ms.
    for (shade = 1; shade <= 2000; ++shade) {
        if (shade % 10 == 0) display::headless::Spend(1);
        ASSERT_EQ(Repaint(window), start + uint64_t(shade / 10)) << "paint " << shade << " waited";
        if (harness::FrameCount() == presentedAt) continue;
        presentedAt = harness::FrameCount();
        // Presented at this fetch: the picture the paint before it drew.
        if (harness::PresentedPixels(window)->pixels[0] ==
            gdi::PixelFromColor(RGB((shade - 1) % 256, 99, 199)))
            ++presentsWithTheLatestPicture;
    }
    const uint64_t refreshes = (start + 200) * 60 / 1000 - start * 60 / 1000;
    EXPECT_EQ(harness::FrameCount() - frames, refreshes);
    EXPECT_EQ(presentsWithTheLatestPicture, int(refreshes));
    EXPECT_EQ(harness::PaintCount(window), 1u + 2000u);

    // Nothing drawn, nothing presented, however long it waits.
    PresentPending();
    const uint64_t drawn = harness::FrameCount();
    SetTimer(window, 1, 100, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch().message, UINT(WM_TIMER));
    EXPECT_EQ(harness::FrameCount(), drawn);
}

TEST_F(HeadlessDisplayTest, OnlyTheRectangleDrawnIsPresented) {
    const COLORREF color = RGB(9, 99, 199);
    PaintWithBrush(color);
    HWND window = CreateTestDialog();
    Repaint(window);
    PresentPending();
    const RECT part{10, 20, 40, 30};
    InvalidateRect(window, &part, FALSE);
    MSG msg = Fetch();
    ASSERT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessageA(&msg);
    uint64_t frames = harness::FrameCount();
    PresentPending();
    EXPECT_EQ(harness::FrameCount(), frames + 1);
    EXPECT_EQ(display::headless::LastPresentedRect(), part);
}

TEST_F(HeadlessDisplayTest, AMinimisedWindowPaintsOnButShowsItsLastPictureOnlyWhenRestored) {
    COLORREF color = RGB(1, 2, 3);
    PaintWithBrush(color);
    HWND window = CreateTestDialog();
    Repaint(window);
    PresentPending();
    uint64_t frames = harness::FrameCount();
    display::headless::SetMinimised(window, true);
    uint64_t before = harness::Clock();
    for (int i = 0; i < 30; ++i) {
        color = RGB(i, 2, 3);
        Repaint(window);
        display::headless::Spend(10);
    }
    EXPECT_EQ(harness::FrameCount(), frames);
    EXPECT_EQ(harness::Clock() - before, 300u) << "a paint waited";
    display::headless::SetMinimised(window, false);
    PresentPending();
    EXPECT_EQ(harness::FrameCount(), frames + 1);
    EXPECT_EQ(display::headless::LastPresentedRect(), harness::ClientPixels(window)->Bounds());
    EXPECT_EQ(harness::PresentedPixels(window)->pixels, harness::ClientPixels(window)->pixels);
}

TEST(HeadlessDisplay, AThreadWaitingForWhatCanNeverComeEndsTheProcess) {
    harness::ChildResult run = harness::RunInChild([] {
        harness::UseHeadlessDisplay();
        RegisterTestClass();
        HWND window = CreateTestDialog();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        harness::Report("window", window != nullptr);
    });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errorOutput, "headless display: the thread waits for input that can never come\n");
    EXPECT_TRUE(run.values.empty());
}

struct BackendChoice {
    const char* what;
    const char* x11Display;        // nullptr: unset
    const char* starfieldDisplay;  // nullptr: unset
    bool created;
};

TEST(HeadlessDisplay, TheEnvironmentCanChooseHeadlessAndNoDisplayMeansNoWindow) {
    const BackendChoice cases[] = {
        {"no X server, no choice", nullptr, nullptr, false},
        {"no X server, headless chosen", nullptr, "headless", true},
        {"no X server, another value", nullptr, "foo", false},
    };
    for (const BackendChoice& c : cases) {
        harness::ChildResult run = harness::RunInChild([&c] {
            unsetenv("WAYLAND_DISPLAY");
            if (c.x11Display)
                setenv("DISPLAY", c.x11Display, 1);
            else
                unsetenv("DISPLAY");
            if (c.starfieldDisplay)
                setenv("STARFIELD_DISPLAY", c.starfieldDisplay, 1);
            else
                unsetenv("STARFIELD_DISPLAY");
            RegisterTestClass();
            SetLastError(0);
            HWND window = CreateTestDialog();
            harness::Report("created", window != nullptr);
            harness::Report("error", GetLastError());
        });
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_EQ(run.errorOutput, "") << c.what;
        EXPECT_EQ(run.Value("created"), c.created ? "1" : "0") << c.what;
        if (!c.created) {
            EXPECT_EQ(run.Value("error"), std::to_string(ERROR_DEVICE_NOT_AVAILABLE)) << c.what;
        }
    }
}

TEST(HeadlessDisplay, ExitProcessClosesTheDisplay) {
    harness::ChildResult run = harness::RunInChild([] {
        // Registered before the display opens, so it runs after the display's own handler.
        kernel::AtProcessExit([](UINT) { harness::Report("open at exit", display::Current() != nullptr); });
        harness::UseHeadlessDisplay();
        RegisterTestClass();
        harness::Report("open", CreateTestDialog() != nullptr && display::Current() != nullptr);
        ExitProcess(6);
    });
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.Value("open"), "1");
    EXPECT_EQ(run.Value("open at exit"), "0");
}

}  // namespace
}  // namespace windowtest
