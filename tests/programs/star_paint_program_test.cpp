// The stars-only programs, starfield-basic and starfield-compact: one frame per paint under
// the continuously repainting host. Built once per program; the build says which one:
//   CLIENT_WIDTH, CLIENT_HEIGHT  the template's client size in pixels
//   INIT_MESSAGE                 the message that sets the program up
//   PAINT_READS_CLIENT           1 when every paint reads the client rectangle anew, 0 when
//                                the one read at set-up serves every frame
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>

#include "common_handlers.h"
#include "modeless_host.h"
#include "program_test_support.h"
#include "star_pool.h"
#include "start_values.h"
#include "testing/harness.h"

extern RECT clientRect;

namespace {

using programtest::CountPixels;

// Constant-initialised in the program, so this copy is its start state.
const StarSettings initialSettings = starSettings;

bool IsBlack(COLORREF c) { return c == RGB(0, 0, 0); }

// Direct calls on a main window made as the host makes it, from the program's start state.
class DirectCalls : public ::testing::Test {
protected:
    void SetUp() override {
        starSettings = initialSettings;
        RandomState = 0;
        frameGeometry = {};
        clientRect = {};
        window = programtest::CreateModelessMainWindow(StarfieldWindowProc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        harness::ResetWindowSystem();
        ReleaseStarPool();
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return StarfieldWindowProc(window, message, wParam, lParam);
    }
    void Paint() {
        InvalidateRect(window, NULL, FALSE);
        UpdateWindow(window);
    }

    HWND window = NULL;
};

TEST_F(DirectCalls, SetUpGivesTitleSmallIconAndPoolAndTheOtherSetUpMessageChangesNothing) {
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "starfield window");
    EXPECT_NE(smallIcon, nullptr);
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), (LRESULT)smallIcon);
    ASSERT_NE(starPool, nullptr);
    EXPECT_EQ(initialSettings.speed, 2u);
    EXPECT_EQ(initialSettings.trailsOn, 1);

    HGLOBAL pool = starPoolHandle;
    UINT other = INIT_MESSAGE == WM_CREATE ? WM_INITDIALOG : WM_CREATE;
    EXPECT_EQ(Send(other), 0);
    EXPECT_EQ(starPoolHandle, pool) << "the set-up runs on its own message only";
}

TEST_F(DirectCalls, FirstShowErasesWithTheClassBrushAndTheFirstFrameCoversItWithoutSegments) {
    UpdateWindow(window);  // the first paint, with the erase the first show asks for
    EXPECT_EQ(harness::PaintCount(window), 1u);
    EXPECT_EQ(CountPixels(window, [](COLORREF c) { return !IsBlack(c); }), 0u)
        << "every star respawns in the first frame: no segment, and no background left";

    Paint();
    EXPECT_GT(CountPixels(window, [](COLORREF c) { return !IsBlack(c) && programtest::IsGrey(c); }), 100u);
    EXPECT_EQ(CountPixels(window, [](COLORREF c) { return !programtest::IsGrey(c); }), 0u);

    // The same first paint in a new window, without a pool to draw: the erase shows.
    harness::ResetWindowSystem();
    window = programtest::CreateModelessMainWindow(StarfieldWindowProc);
    ASSERT_NE(window, nullptr);
    ReleaseStarPool();
    UpdateWindow(window);
    const COLORREF buttonFace = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(CountPixels(window, [&](COLORREF c) { return c == buttonFace; }),
              size_t(CLIENT_WIDTH * CLIENT_HEIGHT));
}

TEST_F(DirectCalls, PaintTakesItsSizeFromTheRightClientRectangle) {
    const bool rereads = PAINT_READS_CLIENT;
    EXPECT_EQ(clientRect.right, rereads ? 0 : CLIENT_WIDTH) << "read at set-up only when it is kept";
    EXPECT_EQ(clientRect.bottom, rereads ? 0 : CLIENT_HEIGHT);
    EXPECT_EQ(frameGeometry.width, 0u) << "no geometry before the first paint";

    // A stale rectangle: a paint that reads the client area again ignores it, one that keeps
    // the set-up read uses it and covers only that much of the window; an empty one steps
    // and draws nothing.
    const COLORREF marker = RGB(7, 70, 170);
    for (RECT stale : {RECT{0, 0, 100, 60}, RECT{0, 0, 0, 60}, RECT{0, 0, 100, 0}}) {
        clientRect = stale;
        programtest::FillClient(window, marker);
        const StarPool before = *starPool;
        Paint();
        const DWORD width = rereads ? CLIENT_WIDTH : stale.right;
        const DWORD height = rereads ? CLIENT_HEIGHT : stale.bottom;
        EXPECT_EQ(frameGeometry.width, width);
        EXPECT_EQ(frameGeometry.height, height);
        EXPECT_EQ(frameGeometry.centerX, width / 2);
        EXPECT_EQ(frameGeometry.centerY, height / 2);
        const bool drawn = width > 0 && height > 0;
        EXPECT_EQ(std::memcmp(&before, starPool, sizeof before) != 0, drawn) << "stars step when drawn";
        RECT frame{0, 0, LONG(width), LONG(height)};
        EXPECT_EQ(CountPixels(window, frame, [&](COLORREF c) { return c == marker; }), 0u);
        EXPECT_EQ(CountPixels(window, [&](COLORREF c) { return c == marker; }),
                  size_t(CLIENT_WIDTH * CLIENT_HEIGHT) - width * height);
    }
}

TEST_F(DirectCalls, SpeedKeysStopAtTheirLimitsThroughTheWindowProcedure) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Send(WM_KEYDOWN, VK_PRIOR), 0);
    EXPECT_EQ(starSettings.speed, 10u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Send(WM_KEYDOWN, VK_NEXT), 0);
    EXPECT_EQ(starSettings.speed, 1u);
    EXPECT_EQ(Send(WM_KEYDOWN, TRAIL_KEY), 0);
    EXPECT_EQ(starSettings.trailsOn, 0);
}

TEST_F(DirectCalls, EscRunsTheTearDownInsideTheKeyMessageAndLeavesTheWindow) {
    UpdateWindow(window);
    ASSERT_NE(starPool, nullptr);
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 0);
    EXPECT_EQ(starPool, nullptr) << "the destroy handler ran inside the key message";
    EXPECT_TRUE(IsWindow(window));
    MSG message;
    EXPECT_EQ(GetMessageA(&message, NULL, 0, 0), FALSE) << "the quit message is next";
    EXPECT_EQ(message.wParam, 0u);

    // A paint that still comes draws nothing from the released pool.
    programtest::FillClient(window, RGB(7, 70, 170));
    Paint();
    EXPECT_EQ(CountPixels(window, [](COLORREF c) { return c != RGB(7, 70, 170); }), 0u);
}

// ---- The real host loop, one child process per run ----

struct Key {
    uint64_t fetch;
    UINT virtualKey;
    harness::Modifiers modifiers;
    const char* toolName;  // the key as the frame tool takes it; nullptr: it changes nothing
};

// Steering keys, and between them input that must change nothing: a key-up, a system key
// with Alt, another key with its character, Shift+T (still T).
const Key kSteering[] = {
    {4, VK_PRIOR, {}, "PRIOR"},
    {8, VK_PRIOR, harness::kAlt, nullptr},
    {11, TRAIL_KEY, {}, "T"},
    {15, 'A', {}, nullptr},
    {19, TRAIL_KEY, harness::kAlt, nullptr},
    {22, VK_NEXT, {}, "NEXT"},
    {25, TRAIL_KEY, harness::kShift, "T"},
    {29, VK_NEXT, {}, "NEXT"},
    {32, VK_NEXT, {}, "NEXT"},
};

struct Snapshot {
    bool stopped = false;
    uint64_t paints = 0;
    std::string hash;
};

// Runs the program with the steering keys (each pressed down and released) and looks at
// the window at the start of one fetch.
Snapshot RunToFetch(uint64_t fetch) {
    harness::ChildResult run = harness::RunInChild([fetch] {
        for (const Key& key : kSteering)
            harness::PressKey(harness::AtFetch(key.fetch), key.virtualKey, key.modifiers);
        harness::StopAtFetch(fetch, [] {
            HWND window = harness::MainWindow();
            harness::Report("paints", harness::PaintCount(window));
            harness::Report("hash", programtest::ClientHash(window));
        });
        ProgramEntry();
    });
    Snapshot snapshot;
    snapshot.stopped = run.stopped;
    snapshot.paints = std::stoull("0" + run.Value("paints"));
    snapshot.hash = run.Value("hash");
    return snapshot;
}

TEST(RealLoop, EveryPaintIsOneFrameOfTheFrameToolWithKeysTakingEffectAtTheNextPaint) {
    // The first paint comes from UpdateWindow, so at the start of fetch n the window shows
    // paint n less the fetches that carried a message; a key fetched before paint p takes
    // effect in frame p.
    const uint64_t lastFetch = 60;
    std::vector<Snapshot> atFetch(lastFetch + 1);
    for (uint64_t fetch = 1; fetch <= lastFetch; ++fetch) {
        atFetch[fetch] = RunToFetch(fetch);
        ASSERT_TRUE(atFetch[fetch].stopped) << "fetch " << fetch;
    }
    EXPECT_EQ(atFetch[1].paints, 1u);
    EXPECT_EQ(atFetch[4].paints, 4u) << "no message before the first key: one paint per fetch";

    std::vector<programtest::ToolKey> toolKeys;
    for (const Key& key : kSteering)
        if (key.toolName) toolKeys.push_back({int(atFetch[key.fetch].paints + 1), key.toolName});

    std::map<uint64_t, std::string> frames;
    for (uint64_t fetch = 1; fetch <= lastFetch; ++fetch) {
        const Snapshot& s = atFetch[fetch];
        if (fetch > 1) {
            ASSERT_LE(s.paints - atFetch[fetch - 1].paints, 1u) << "fetch " << fetch;
        }
        auto [it, added] = frames.emplace(s.paints, s.hash);
        EXPECT_EQ(it->second, s.hash) << "a fetch without a paint changed the window, fetch " << fetch;
    }
    const int frameCount = int(frames.rbegin()->first);
    ASSERT_GE(frameCount, 30);
    std::vector<std::string> expected = programtest::ToolFrameHashes(CLIENT_WIDTH, CLIENT_HEIGHT, frameCount,
                                                                     initialSettings.speed, toolKeys);
    ASSERT_EQ(expected.size(), size_t(frameCount));
    for (int frame = 1; frame <= frameCount; ++frame)
        EXPECT_EQ(frames[frame], expected[frame - 1]) << "frame " << frame;
}

TEST(RealLoop, EscCloseButtonAndAltF4EndWithExitCodeZero) { programtest::ExpectEveryEndingExitsWithZero(5); }

TEST(RealLoop, EveryAutoRepeatedPageUpRaisesTheSpeed) {
    EXPECT_EQ(programtest::SpeedAfterHeldPageUp(5, 3), int(initialSettings.speed) + 4);
}

// Labelled slow: skipped in the sanitizer build.
TEST(LongRun, GdiObjectCountStaysConstantOverTenThousandFrames) {
    auto objectsAt = [](uint64_t fetch) {
        harness::ChildResult run = harness::RunInChild([fetch] {
            harness::StopAtFetch(fetch, [] {
                harness::Report("paints", harness::PaintCount(harness::MainWindow()));
                harness::Report("objects", GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
            });
            ProgramEntry();
        });
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.Value("paints"), std::to_string(fetch));
        return run.Value("objects");
    };
    std::string early = objectsAt(10);
    ASSERT_FALSE(early.empty());
    EXPECT_EQ(objectsAt(10010), early);
}

}  // namespace
