// What all three overlay programs do alike: the tear-down, the endings and the speed keys of a
// real run, a constant object count over long runs, and for the modeless two the paint that
// is always pending. Built once per program with its own
// tests; besides MODAL_HOST the build gives:
//   CLIENT_HEIGHT       the template's client height in pixels
//   TEAR_DOWN_MESSAGE   the message, and TEAR_DOWN_WPARAM its wParam, that ends the program
//   ENDING_FETCH        a fetch at which the program is up and takes keys
#include "overlay_program_fixture.h"

using namespace overlaytest;

namespace {

TEST_F(OverlayProgram, TearDownReleasesThePoolAndStopsTheTimers) {
    EXPECT_EQ(Call(TEAR_DOWN_MESSAGE, TEAR_DOWN_WPARAM, 0), 0);
    EXPECT_EQ(starPool, nullptr) << "the pool goes in the same message";
    MSG message;
    EXPECT_EQ(GetMessageA(&message, NULL, 0, 0), FALSE);
    EXPECT_EQ(message.wParam, 0u);
    ValidateRect(window, NULL);
    SetTimer(window, 99, 100, NULL);
    ASSERT_EQ(GetMessageA(&message, NULL, 0, 0), TRUE);
    EXPECT_EQ(message.message, UINT(WM_TIMER));
    EXPECT_EQ(message.wParam, 99u) << "no overlay tick after the tear-down";
}

TEST(RealLoop, EscCloseButtonAndAltF4EndWithExitCodeZero) {
    programtest::ExpectEveryEndingExitsWithZero(ENDING_FETCH);
}

TEST(RealLoop, EveryAutoRepeatedPageUpRaisesTheSpeed) {
    EXPECT_EQ(programtest::SpeedAfterHeldPageUp(ENDING_FETCH, 3), int(initialSettings.speed) + 4);
}

#if !MODAL_HOST
TEST(RealLoop, AlwaysPendingPaintKeepsEveryTimerAwayAndTheWindowOneRed) {
    RunLook look = LookAtFetch(300, [] {
        harness::TimePerFetch(5);
        ProgramEntry();
    });
    ASSERT_TRUE(look.stopped) << look.errors;
    EXPECT_EQ(look.paints, 300u) << "a paint at every fetch";
    EXPECT_GT(look.clock, 1000u) << "both timers were due many times";
    EXPECT_EQ(look.notOneRed, 0u) << "no frame tick, no text tick: the first background alone";
    EXPECT_EQ(look.textTop, CLIENT_HEIGHT - 1) << "the block never moved";
}
#endif

// Labelled slow: skipped in the sanitizer build.
class LongRun : public OverlayProgram {};
TEST_F(LongRun, GdiObjectCountStaysConstantOverTenThousandTimerTicks) {
    Timer(FRAME_TIMER_ID);
    Paint();
    DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int tick = 0; tick < 10000; ++tick) {
        Timer(tick % 2 ? TEXT_TIMER_ID : FRAME_TIMER_ID);
        Paint();
    }
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
}

}  // namespace
