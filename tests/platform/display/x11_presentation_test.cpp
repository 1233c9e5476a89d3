// What the X11 display puts on a real X server, watched from a second client that records
// every image request: only the rows that changed, nothing while the window is minimised
// or covered, the whole last picture at once when it is uncovered or restored, and at most
// one picture per refresh of the screen as its mode changes, and nothing on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "close_request.h"
#include "cover_window.h"
#include "put_image_record.h"
#include "refresh_rate_change.h"
#include "x_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace xtest;

constexpr int kWidth = 486, kHeight = 312;  // the probe's client area

std::string Describe(const std::vector<PutImage>& puts) {
    std::string text;
    for (const PutImage& put : puts)
        text += std::to_string(put.x) + "," + std::to_string(put.y) + " " + std::to_string(put.width) + "x" +
                std::to_string(put.height) + "; ";
    return text;
}

// The window is up and its first picture is out; what follows is the program's own.
void SettleAfterFirstPicture(PutImageRecord& record, unsigned long window) {
    ASSERT_TRUE(record.WaitForWhole(window, kWidth, kHeight, 5s)) << "the first picture never went out";
    std::this_thread::sleep_for(300ms);
    record.Take(window);
}

// From shared memory, and as plain images where the server offers none.
TEST(X11Presentation, OnlyTheRowsThatChangedGoOut) {
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "MIT-SHM" : "no MIT-SHM");
        VirtualDisplay display(
            24, shared ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"});
        ASSERT_TRUE(display.Running());
        PutImageRecord record(display.Name());
        ASSERT_TRUE(record.Ok());
        // Every paint redraws the whole window; only rows 100 to 109 come out different.
        RunningProbe probe(display, "--band");
        ASSERT_NE(probe.window, 0u);
        SettleAfterFirstPicture(record, probe.window);

        std::this_thread::sleep_for(500ms);
        std::vector<PutImage> puts = record.Take(probe.window);
        EXPECT_GE(puts.size(), 5u) << "the band changes at every paint";
        for (const PutImage& put : puts)
            EXPECT_TRUE(put.y >= 100 && put.y + put.height <= 110) << Describe(puts);
        // Nothing said on the way, by the program or a library (Xlib about the extension).
        ASSERT_TRUE(SendCloseRequest(display.Name(), probe.window));
        EXPECT_EQ(WaitFor(probe.pid), 0);
        EXPECT_EQ(ReadAll(probe.err), "");
    }
}

// Painting all the time, and painting only when asked: a covered window gets nothing, and
// the uncovered one its whole picture at once.
TEST(X11Presentation, ACoveredWindowGetsNothingAndTheUncoveredOneItsWholePicture) {
    for (const char* option : {static_cast<const char*>(nullptr), "--idle"}) {
        SCOPED_TRACE(option ? option : "busy");
        VirtualDisplay display;
        ASSERT_TRUE(display.Running());
        PutImageRecord record(display.Name());
        ASSERT_TRUE(record.Ok());
        RunningProbe probe(display, option);
        ASSERT_NE(probe.window, 0u);
        SettleAfterFirstPicture(record, probe.window);

        bool covered = false;
        std::thread cover([&] { covered = CoverAndUncoverScreen(display.Name(), 800ms); });
        std::this_thread::sleep_for(300ms);
        record.Take(probe.window);
        std::this_thread::sleep_for(300ms);
        std::vector<PutImage> puts = record.Take(probe.window);
        cover.join();
        ASSERT_TRUE(covered);
        EXPECT_TRUE(puts.empty()) << Describe(puts);
        EXPECT_TRUE(record.WaitForWhole(probe.window, kWidth, kHeight, 2s));
    }
}

// Painting all the time, and painting only when asked: either way a minimised window gets
// nothing, and the restored one its whole picture at once.
TEST(X11Presentation, AMinimisedWindowGetsNothingAndTheRestoredOneItsWholePicture) {
    for (const char* option : {static_cast<const char*>(nullptr), "--idle"}) {
        SCOPED_TRACE(option ? option : "busy");
        VirtualDisplay display;
        ASSERT_TRUE(display.Running());
        ASSERT_TRUE(display.StartWindowManager());
        PutImageRecord record(display.Name());
        ASSERT_TRUE(record.Ok());
        RunningProbe probe(display, option);
        ASSERT_NE(probe.window, 0u);
        std::string id = std::to_string(probe.window);
        SettleAfterFirstPicture(record, probe.window);

        display.Run("xdotool windowminimize --sync " + id);
        std::this_thread::sleep_for(300ms);
        record.Take(probe.window);
        std::this_thread::sleep_for(500ms);
        std::vector<PutImage> puts = record.Take(probe.window);
        EXPECT_TRUE(puts.empty()) << Describe(puts);

        display.Run("xdotool windowactivate --sync " + id);
        EXPECT_TRUE(record.WaitForWhole(probe.window, kWidth, kHeight, 2s));
    }
}

// The puts into `window` in the second that starts `settle` from now.
size_t PutsInASecond(PutImageRecord& record, unsigned long window, std::chrono::milliseconds settle) {
    std::this_thread::sleep_for(settle);
    record.Take(window);
    std::this_thread::sleep_for(1s);
    return record.Take(window).size();
}

// A program painting all the time follows each new rate within a second: after a drop from
// a higher rate it has run at for a while (whose refreshes outnumber the new rate's), and
// when the screen switches back to a mode it had before. The lower bounds only tell the
// rates apart: the probe may share its core.
TEST(X11Presentation, PresentsFollowTheRefreshRateWhileTheProgramRuns) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    PutImageRecord record(display.Name());
    ASSERT_TRUE(record.Ok());
    RunningProbe probe(display);
    ASSERT_NE(probe.window, 0u);
    SettleAfterFirstPicture(record, probe.window);

    ASSERT_TRUE(SetRefreshRate(display.Name(), 120));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(SetRefreshRate(display.Name(), 20));
    size_t puts = PutsInASecond(record, probe.window, 200ms);
    EXPECT_LE(puts, 22u) << "20 Hz";
    EXPECT_GE(puts, 8u) << "20 Hz, after 120 Hz";

    ASSERT_TRUE(SetRefreshRate(display.Name(), 120));
    puts = PutsInASecond(record, probe.window, 200ms);
    EXPECT_LE(puts, 125u) << "120 Hz, a mode the screen had";
    EXPECT_GT(puts, 22u) << "120 Hz, a mode the screen had";
}

}  // namespace
