// starfield-modal: the timer-drawn star field with the overlay as a modal dialog. Its
// frame ticks paint through BeginPaint, so the stars reach only what was invalid.
#include "overlay_program_fixture.h"

using namespace overlaytest;

namespace {

using StarfieldModal = OverlayProgram;

TEST_F(StarfieldModal, MessageResults) {
    programtest::FillClient(window, kMarker);
    HDC dc = GetDC(window);
    ExpectMessageResults(
        {
            {"erase", WM_ERASEBKGND, (WPARAM)dc, 1},
            {"other command", WM_COMMAND, IDOK, 0},
            {"key down", WM_KEYDOWN, 'A', 0},
            {"other timer", WM_TIMER, 99, 1},
            {"text tick", WM_TIMER, TEXT_TIMER_ID, 1},
            {"frame tick", WM_TIMER, FRAME_TIMER_ID, 1},
            {"paint", WM_PAINT, 0, 0},
            {"destroy", WM_DESTROY, 0, 0},
        },
        [this](const MessageCase& c) {
            // A result of 1 only claims that the background is erased. The marker filled in before
            // the table ran must still cover the whole client area to show that nothing was drawn.
            if (c.message == WM_ERASEBKGND) {
                EXPECT_EQ(WindowPixels(kMarker), ClientArea()) << "the erase draws nothing";
            }
            if (c.message == WM_COMMAND) {
                EXPECT_NE(starPool, nullptr) << "only the cancel command ends the program";
            }
        });
    ReleaseDC(window, dc);
}

TEST_F(StarfieldModal, EveryTimerMessageSetsTheGeometryWhateverItsIdentifier) {
    EXPECT_EQ(frameGeometry.width, 0u) << "not at set-up";
    const FrameGeometry expected{DWORD(client.right), DWORD(client.bottom), DWORD(client.right / 2),
                                 DWORD(client.bottom / 2)};
    // Geometry and rectangle are spoiled before each identifier, so no pass can succeed on values
    // left by the one before. The halves round down: a width of 405 would give a centre of 202.
    for (WPARAM id : {WPARAM(99), WPARAM(TEXT_TIMER_ID), WPARAM(FRAME_TIMER_ID)}) {
        frameGeometry = {};
        clientRect = kStaleRect;
        Timer(id);
        EXPECT_EQ(clientRect, client) << "id " << id;
        EXPECT_EQ(std::memcmp(&frameGeometry, &expected, sizeof expected), 0) << "id " << id;
    }
}

TEST_F(StarfieldModal, FrameTickStarsReachOnlyWhatWasInvalidYetEveryStarSteps) {
    // Nothing invalid: nothing copied, all the same every star steps.
    ValidateRect(window, NULL);
    // The fill leaves the window valid, so BeginPaint in the tick gets an empty region to draw in
    // and the marker survives.
    programtest::FillClient(window, kMarker);
    std::vector<BYTE> pool = PoolBytes();
    Timer(FRAME_TIMER_ID);
    EXPECT_EQ(WindowPixels(kMarker), ClientArea());
    EXPECT_NE(PoolBytes(), pool);
    EXPECT_EQ(UpdateRect(), client) << "the tick asks for the overlay again";

    // Part of the window invalid: the frame lands there only.
    ValidateRect(window, NULL);
    // The window is validated first because the last tick left all of it invalid. This part is 200
    // by 100, so exactly 20000 marker pixels must go.
    const RECT part{100, 50, 300, 150};
    InvalidateRect(window, &part, FALSE);
    Timer(FRAME_TIMER_ID);
    const size_t partArea = size_t(part.right - part.left) * size_t(part.bottom - part.top);
    EXPECT_EQ(WindowPixels(kMarker), ClientArea() - partArea);
    EXPECT_EQ(programtest::CountPixels(window, part, [](COLORREF c) { return c == kMarker; }), 0u);

    // A paint that validated the window first: the next tick copies nothing over it.
    Paint();
    EXPECT_EQ(WindowPixels(kOneRed), ClientArea()) << "the paint composes the overlay alone";
    ValidateRect(window, NULL);
    pool = PoolBytes();
    Timer(FRAME_TIMER_ID);
    EXPECT_EQ(WindowPixels(kOneRed), ClientArea());
    // The pixels cannot show a step here, so the pool's bytes have to.
    EXPECT_NE(PoolBytes(), pool);
}

TEST_F(StarfieldModal, FrameTicksOverAnInvalidWindowAreTheFrameToolsFrames) {
    const std::vector<programtest::ToolKey> keys = {{3, "T"}, {6, "PRIOR"}, {8, "T"}};
    std::vector<std::string> expected =
        programtest::ToolFrameHashes(client.right, client.bottom, 10, 2, keys);
    ASSERT_EQ(expected.size(), 10u);
    // Indexed by frame, and it must mirror the key list above: T at 3 and 8, PRIOR at 6; the
    // entries not given are 0. The key goes in before the frame tick, as the tool applies its keys
    // before rendering that frame.
    const UINT keyAt[11] = {0, 0, 0, TRAIL_KEY, 0, 0, VK_PRIOR, 0, TRAIL_KEY};
    for (int frame = 1; frame <= 10; ++frame) {
        if (keyAt[frame]) Call(WM_KEYDOWN, keyAt[frame], 0);
        Timer(TEXT_TIMER_ID);   // moves no star
        Timer(FRAME_TIMER_ID);  // the window is wholly invalid: shown at first, then by each tick
        EXPECT_EQ(programtest::ClientHash(window), expected[frame - 1]) << "frame " << frame;
    }
}

TEST_F(StarfieldModal, TextTicksMoveTheBlockAndTurnItAtItsBounds) {
    const LONG B = client.bottom, H = textBlock.textRect.bottom - textBlock.textRect.top;
    ASSERT_EQ(textBlock.textRect.top, B - 1);
    struct Expected {
        int tick;
        LONG top;
        LONG direction;
    };
    // The block starts at B - 1 moving down, so tick 1 reaches B and turns it. It then rises a
    // pixel per tick until one row is left at the top, and sinks back to B - 1. With B 224 and H
    // 100 it turns at tick 324 with top -99, and at tick 646 with top 223.
    const Expected table[] = {
        {1, B, -1},
        {2, B - 1, -1},
        {60, B - 59, -1},
        {B + H - 1, 2 - H, -1},
        {B + H, 1 - H, 1},
        {B + H + 1, 2 - H, 1},
        {2 * B + 2 * H - 2, B - 1, -1},
    };
    int tick = 0;
    for (const Expected& e : table) {
        // The ticks run on from the previous row, so the table must stay in ascending order.
        while (tick < e.tick) {
            RECT block = textBlock.textRect;
            std::vector<BYTE> pool = PoolBytes();
            Timer(TEXT_TIMER_ID);
            // A text tick must leave the stars alone, or the speed of the text would change the
            // star frames.
            ASSERT_EQ(PoolBytes(), pool);
            ++tick;
            ASSERT_EQ(textBlock.textRect.bottom - textBlock.textRect.top, H);
            ASSERT_EQ(std::abs(textBlock.textRect.top - block.top), 1);
        }
        EXPECT_EQ(textBlock.textRect.top, e.top) << "tick " << e.tick;
        EXPECT_EQ(textBlock.direction, e.direction) << "tick " << e.tick;
        if (e.tick == 60) {
            Paint();
            EXPECT_GT(WindowPixels(RGB(255, 255, 255)), 0u) << "the paint shows the text";
            RECT above{0, 0, client.right, e.top};
            EXPECT_EQ(programtest::CountPixels(window, above, [](COLORREF c) { return c != kOneRed; }), 0u);
        }
    }
}

TEST_F(StarfieldModal, CancelLeavesTheWindowAndTheSecondDestroyReleasesNothing) {
    EXPECT_EQ(Call(WM_COMMAND, IDCANCEL, 0), 0);
    EXPECT_TRUE(IsWindow(window));

    // The modal loop destroys the window once it has taken the quit message.
    HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 64);
    DestroyWindow(window);
    EXPECT_EQ(GlobalSize(other), 64u) << "the second destroy frees no block";
    GlobalFree(other);
}

TEST(RealLoop, TheModalLoopShowsTheTextRising) {
    // Each look is a new run from the start, so the two differ only in how far the loop got.
    RunLook early = LookAtFetch(200, [] { ProgramEntry(); });
    RunLook late = LookAtFetch(400, [] { ProgramEntry(); });
    ASSERT_TRUE(early.stopped) << early.errors;
    ASSERT_TRUE(late.stopped) << late.errors;
    EXPECT_GT(late.clock, early.clock);
    EXPECT_LT(early.textTop, 224 - 1);
    // This holds only while both fetches fall within the first rise; after the turn at the top the
    // block sinks again.
    EXPECT_LT(late.textTop, early.textTop);
    EXPECT_GT(late.white, 0u);
    EXPECT_GE(late.firstWhiteRow, late.textTop) << "the text shows inside the block";
}

}  // namespace
