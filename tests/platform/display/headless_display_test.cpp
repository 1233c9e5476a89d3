// The headless display: presentation at the next fetch paced at a virtual 60 Hz refresh,
// the end of a thread that would wait for ever, the choice of backend and its closing at
// process exit.
#include <cstdlib>

#include "display/display.h"
#include "kernel/process.h"
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using HeadlessDisplayTest = WindowSystemTest;

uint64_t RefreshTime(uint64_t frames) { return (frames * 1000 + 59) / 60; }

TEST_F(HeadlessDisplayTest, AContinuouslyRepaintedWindowShowsOneFramePerRefresh) {
    HWND window = CreateTestDialog();
    PresentPending();
    uint64_t frames = harness::FrameCount();
    ASSERT_EQ(harness::Clock(), RefreshTime(frames));
    for (int i = 0; i < 120; ++i) {
        InvalidateRect(window, nullptr, FALSE);
        MSG msg = Fetch();
        ASSERT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessageA(&msg);
    }
    // Each fetch presented the previous paint; the last paint waits for the next fetch.
    EXPECT_EQ(harness::FrameCount(), frames + 119);
    EXPECT_EQ(harness::Clock(), RefreshTime(frames + 119));
    PresentPending();
    EXPECT_EQ(harness::FrameCount(), frames + 120);
    EXPECT_EQ(harness::Clock(), RefreshTime(frames + 120));

    // Nothing drawn, nothing presented.
    PresentPending();
    EXPECT_EQ(harness::FrameCount(), frames + 120);
    const gdi::Surface* shown = harness::PresentedPixels(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixels, harness::ClientPixels(window)->pixels);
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
    const char* starfieldDisplay;  // nullptr: unset
    bool created;
};

TEST(HeadlessDisplay, TheEnvironmentCanChooseHeadlessAndNoDisplayMeansNoWindow) {
    const BackendChoice cases[] = {
        {"no X server, no choice", nullptr, false},
        {"no X server, headless chosen", "headless", true},
        {"no X server, another value", "sdl", false},
    };
    for (const BackendChoice& c : cases) {
        harness::ChildResult run = harness::RunInChild([&c] {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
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
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.errorOutput;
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
