// The X11 display on a virtual X server: the probe program's window as an X client sees
// it, keys sent with xdotool, a window-manager close request, and the X server going away.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "close_request.h"
#include "x_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace xtest;

TEST(X11Window, TheWindowHasTheClientSizeTitleIconAndTakesKeysAndCloseRequests) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    RunningProbe probe(display);
    ASSERT_NE(probe.window, 0u);
    std::string id = std::to_string(probe.window);

    std::string geometry = display.Run("xwininfo -id " + id);
    EXPECT_NE(geometry.find("Width: 486"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 312"), std::string::npos) << geometry;
    // Without a window manager the client area is centred in 1024 x 768.
    int x = -1, y = -1;
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left X:"), "Absolute upper-left X: %d", &x);
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left Y:"), "Absolute upper-left Y: %d", &y);
    EXPECT_NEAR(x, (1024 - 486) / 2, 1) << geometry;
    EXPECT_NEAR(y, (768 - 312) / 2, 1) << geometry;

    std::string properties = display.Run(
        "xprop -id " + id +
        " WM_NAME _NET_WM_NAME WM_CLASS _NET_WM_PID WM_NORMAL_HINTS _NET_WM_ICON _MOTIF_WM_HINTS");
    EXPECT_NE(properties.find("WM_NAME(STRING) = \"x11 probe window\""), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"x11 probe window\""), std::string::npos)
        << properties;
    // The class the menu entries name, the process, and a size the window manager cannot change.
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"x11-window-probe\", \"x11-window-probe\""),
              std::string::npos)
        << properties;
    EXPECT_NE(properties.find("_NET_WM_PID(CARDINAL) = " + std::to_string(probe.pid)), std::string::npos)
        << properties;
    for (const char* size : {"minimum size: 486 by 312", "maximum size: 486 by 312"})
        EXPECT_NE(properties.find(std::string("program specified ") + size), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_ICON(CARDINAL) = \tIcon (32 x 32):"), std::string::npos)
        << properties.substr(0, 300);
    EXPECT_NE(properties.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a"), std::string::npos)
        << properties.substr(properties.find("_MOTIF"));

    display.Run("xdotool windowfocus --sync " + id + " key Prior t alt+t Next");
    const std::vector<std::string> expected = {
        "keydown 0x21 0x1490001",
        "keyup 0x21 0xc1490001",
        "keydown 0x54 0x140001",
        "char 0x74 0x140001",
        "keyup 0x54 0xc0140001",
        "syskeydown 0x12 0x20380001",
        "syskeydown 0x54 0x20140001",
        "syschar 0x74 0x20140001",
        "syscommand 0xf100 0x74",
        // xdotool lets Alt go before T.
        "keyup 0x12 0xc0380001",
        "keyup 0x54 0xc0140001",
        "keydown 0x22 0x1510001",
        "keyup 0x22 0xc1510001",
    };
    std::vector<std::string> seen;
    while (seen.size() < expected.size()) {
        std::string line = ReadLine(probe.out);
        if (line.empty()) break;
        seen.push_back(line);
    }
    EXPECT_EQ(seen, expected);

    ASSERT_TRUE(SendCloseRequest(display.Name(), probe.window));
    EXPECT_EQ(ReadLine(probe.out), "syscommand 0xf060 0x0");
    unsigned long long paints = 0, milliseconds = 0;
    std::string summary = ReadLine(probe.out);
    ASSERT_EQ(std::sscanf(summary.c_str(), "paints %llu ms %llu", &paints, &milliseconds), 2) << summary;
    // Nothing holds a paint back for the screen: far more paints than refreshes.
    EXPECT_GT(paints, 3 * (milliseconds * 60 / 1000 + 1)) << summary;
    EXPECT_EQ(WaitFor(probe.pid), 0) << ReadAll(probe.err);
}

struct Origin {
    long x, y;
};

// Alt pressed in the window and let go while another window has the focus: the release
// never reaches the program, and the keys held when the focus comes back decide, so a plain
// F4 stays a plain key.
// The answer is made while events are read and sent before the program sleeps, also by a
// program that sleeps until its window needs painting.
TEST(X11Window, TheProgramAnswersTheWindowManagersPing) {
    for (const char* option : {static_cast<const char*>(nullptr), "--idle"}) {
        SCOPED_TRACE(option ? option : "busy");
        VirtualDisplay display;
        ASSERT_TRUE(display.Running());
        RunningProbe probe(display, option);
        ASSERT_NE(probe.window, 0u);
        EXPECT_TRUE(AnswersPing(display.Name(), probe.window, 3s));
    }
}

TEST(X11Window, APlainF4AfterAltWasReleasedElsewhereClosesNothing) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    RunningProbe probe(display, "--idle");
    ASSERT_NE(probe.window, 0u);
    std::string id = std::to_string(probe.window);
    std::string root = display.Run("xdotool search --maxdepth 0 --name ''");
    root = root.substr(0, root.find('\n'));
    ASSERT_FALSE(root.empty());
    // The pointer off the probe.window, so the root focus sends the release nowhere near it.
    display.Run("xdotool mousemove 0 0 windowfocus --sync " + id + " keydown alt windowfocus " + root +
                " sleep 0.2 keyup alt windowfocus --sync " + id + " sleep 0.2 key F4");
    EXPECT_EQ(ReadLine(probe.out), "syskeydown 0x12 0x20380001");
    EXPECT_EQ(ReadLine(probe.out), "keydown 0x73 0x3e0001");
    EXPECT_EQ(ReadLine(probe.out), "keyup 0x73 0xc03e0001");
    ASSERT_TRUE(SendCloseRequest(display.Name(), probe.window));
    EXPECT_EQ(ReadLine(probe.out), "syscommand 0xf060 0x0");
    EXPECT_EQ(WaitFor(probe.pid), 0);
}

// The client area's absolute position from xwininfo.
Origin ClientOrigin(const std::string& geometry) {
    Origin origin{-1, -1};
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left X:"), "Absolute upper-left X: %ld",
                &origin.x);
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left Y:"), "Absolute upper-left Y: %ld",
                &origin.y);
    return origin;
}

TEST(X11Window, UnderAWindowManagerTheWholeFrameIsCentred) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    ASSERT_TRUE(display.StartWindowManager());
    RunningProbe probe(display, "--idle");
    ASSERT_NE(probe.window, 0u);
    std::string id = std::to_string(probe.window);
    long left = 0, right = 0, top = 0, bottom = 0;
    std::string extents = display.Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
    ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %ld, %ld, %ld, %ld", &left, &right,
                          &top, &bottom),
              4)
        << extents;
    ASSERT_GT(top, 0) << "openbox draws a title bar";
    // The window manager may still be moving it: the place it settles at counts.
    Origin client{};
    for (int i = 0; i < 20; ++i) {
        client = ClientOrigin(display.Run("xwininfo -id " + id));
        if (std::abs((client.y - top) * 2 + top + 312 + bottom - 768) <= 2) break;
        std::this_thread::sleep_for(50ms);
    }
    // The frame's centre doubled, against the centre of the 1024 x 768 work area doubled.
    EXPECT_NEAR((client.x - left) * 2 + left + 486 + right, 1024, 2) << client.x;
    EXPECT_NEAR((client.y - top) * 2 + top + 312 + bottom, 768, 2) << client.y;
}

TEST(X11Window, AWindowDestroyedByAnotherClientEndsTheProgramWithOneLineAndExitCodeOne) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    RunningProbe probe(display);
    ASSERT_NE(probe.window, 0u);
    display.Run("xdotool windowclose " + std::to_string(probe.window));
    EXPECT_EQ(WaitFor(probe.pid), 1);
    // The request that meets the missing window may be a window's (BadWindow) or a
    // drawing's (BadDrawable): either is one line naming it.
    const std::string error = ReadAll(probe.err);
    EXPECT_TRUE(
        std::regex_match(error, std::regex("starfield: the connection to the display failed \\(X error: "
                                           "Bad(Window|Drawable) \\([^\n]*\\)\\)\n")))
        << error;
}

TEST(X11Window, LosingTheXServerEndsTheProgramWithOneLineAndExitCodeOne) {
    // Painting all the time, and waiting for a message with nothing to do.
    for (const char* option : {static_cast<const char*>(nullptr), "--idle"}) {
        VirtualDisplay display;
        ASSERT_TRUE(display.Running());
        Child probe = StartProbe(display, option);
        Reaper reaper{probe};
        std::this_thread::sleep_for(200ms);
        display.Kill(SIGKILL);
        EXPECT_EQ(WaitFor(probe.pid), 1) << (option ? option : "busy");
        EXPECT_EQ(ReadAll(probe.err), "starfield: the connection to the display was lost\n");
    }
}

}  // namespace
