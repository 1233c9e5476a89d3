// The headless display: presentation paced at a virtual 60 Hz refresh, only what was drawn,
// nothing while minimised,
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

uint64_t RefreshTime(uint64_t frames) { return (frames * 1000 + 59) / 60; }

// A paint handler that fills what it is asked to paint.
void PaintWithBrush(COLORREF color) {
    SetHandler([color](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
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

TEST_F(HeadlessDisplayTest, AContinuouslyRepaintedWindowShowsOneFramePerRefresh) {
    PaintWithBrush(RGB(9, 99, 199));
    HWND window = CreateTestDialog();
    Repaint(window);
    uint64_t frames = harness::FrameCount();
    uint64_t refresh = 0;
    for (int i = 1; i <= 120; ++i) {
        // Each paint waits for the refresh that shows the one before.
        ASSERT_EQ(Repaint(window), RefreshTime(++refresh)) << i;
        ASSERT_EQ(harness::FrameCount(), frames + uint64_t(i));
    }
    PresentPending();
    EXPECT_EQ(harness::FrameCount(), frames + 121);
    const gdi::Surface* shown = harness::PresentedPixels(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixels, harness::ClientPixels(window)->pixels);

    // Nothing drawn, nothing presented, however long it waits.
    SetTimer(window, 1, 100, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch().message, UINT(WM_TIMER));
    EXPECT_EQ(harness::FrameCount(), frames + 121);
}

TEST_F(HeadlessDisplayTest, OnlyTheRectangleDrawnIsPresented) {
    PaintWithBrush(RGB(9, 99, 199));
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
    HWND window = CreateTestDialog();
    Repaint(window);
    PresentPending();
    uint64_t frames = harness::FrameCount();
    display::headless::SetMinimised(window, true);
    uint64_t before = harness::Clock();
    for (int i = 0; i < 30; ++i) {
        color = RGB(i, 2, 3);
        Repaint(window);
    }
    EXPECT_EQ(harness::FrameCount(), frames);
    EXPECT_GE(harness::Clock() - before, 29u * 1000 / 60) << "the paints kept the refresh's pace";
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
        {"an X server that is not there", ":1999", nullptr, false},
        {"no X server, headless chosen", nullptr, "headless", true},
        {"no X server, another value", nullptr, "sdl", false},
    };
    for (const BackendChoice& c : cases) {
        harness::ChildResult run = harness::RunInChild([&c] {
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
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
