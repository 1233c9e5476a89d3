// The harness itself: scenarios in child processes, stop points, scripted input reaching a
// message loop, and the reset between in-process tests.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

// A message loop like the modeless host's, counting what reaches the window.
[[noreturn]] void RunLoopOf(HWND window) {
    MSG msg;
    for (;;) {
        // Keeps a paint pending on each pass, so GetMessageA has something to return even when
        // there is no input.
        InvalidateRect(window, nullptr, FALSE);
        // The quit message's code becomes the process exit code, so this loop belongs in a child
        // process.
        if (!GetMessageA(&msg, nullptr, 0, 0)) ExitProcess(UINT(msg.wParam));
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST(Harness, StopPointsReportFromInsideTheRunningLoop) {
    harness::ChildResult run = harness::RunInChild([] {
        RegisterTestClass();
        // Input and stop point are scripted before the loop starts, because RunLoopOf does not
        // return.
        harness::PressKey(harness::AtFetch(10), VK_PRIOR);
        harness::StopAtFetch(50, [] {
            HWND window = harness::MainWindow();
            harness::Report("fetches", harness::FetchCount());
            harness::Report("paints", harness::PaintCount(window));
            harness::Report("keys", CountLogged(WM_KEYDOWN));
            harness::Report("pixel", harness::PixelAt(window, 3, 3));
        });
        HWND window = CreateTestDialog();
        UpdateWindow(window);
        RunLoopOf(window);
    });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Value("fetches"), "50");
    EXPECT_EQ(run.Value("keys"), "1");
    // At the stop the 50th fetch is counted but its paint has not happened. That leaves 49
    // fetches, less 2 for the key's press and release, plus the one from UpdateWindow: 48.
    EXPECT_EQ(run.Value("paints"), "48");  // UpdateWindow's, then every fetch but the key's two
    EXPECT_EQ(run.Value("pixel"), std::to_string(RGB(240, 240, 240)));
}

TEST(Harness, TheChildsExitCodeAndErrorOutputComeBack) {
    harness::ChildResult run = harness::RunInChild([] {
        RegisterTestClass();
        // Returning nullopt leaves WM_CLOSE to default processing, which destroys the window.
        // WM_DESTROY then posts the 9 that comes back as the exit code.
        SetHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_DESTROY) PostQuitMessage(9);
            return std::nullopt;
        });
        // This loop has a paint waiting at each fetch and so does not idle. Moving the clock with
        // the fetches lets it reach the close at 500.
        harness::TimePerFetch(1);
        harness::RequestClose(harness::AtTime(500));
        fputs("scenario started\n", stderr);
        RunLoopOf(CreateTestDialog());
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.exitCode, 9);
    EXPECT_EQ(run.errorOutput, "scenario started\n");
}

TEST(Harness, AScenarioOverItsTimeLimitIsEnded) {
    harness::ChildResult run = harness::RunInChild(
        [] {
            // pause returns after a handled signal, hence the loop around it.
            for (;;) pause();
        },
        1);
    // A child ended by a signal has no exit code of its own, so -1 is reported and the signal is
    // given separately.
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.signal, SIGALRM);
}

using HarnessResetTest = WindowSystemTest;

TEST_F(HarnessResetTest, ResetLeavesNothingBehind) {
    HWND window = CreateTestDialog();
    // Leaves a timer, a posted message, a quit request and a scripted key pending, so the reset
    // has one of each to clear.
    SetTimer(window, 1, 10, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(1);
    harness::KeyDown(harness::AtFetch(1), 'A');
    harness::ResetWindowSystem();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(harness::MainWindow(), nullptr);
    EXPECT_EQ(harness::FetchCount(), 0u);
    EXPECT_EQ(harness::Clock(), 0u);
    HWND fresh = CreateTestDialog();
    // Removes the new window's pending paint, which would otherwise be fetched before the key.
    ValidateRect(fresh, nullptr);
    // Later than the old timer's 10, so a surviving timer, message, quit or 'A' would be fetched
    // ahead of this key and fail the checks.
    harness::KeyDown(harness::AtTime(100), 'B');
    MSG msg = Fetch();
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, WPARAM('B'));
}

}  // namespace
}  // namespace windowtest
