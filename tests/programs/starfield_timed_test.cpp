// starfield-timed: star frames on the frame timer straight through a DC of the window, the
// overlay composed on paint, the background never erased.
#include "overlay_program_fixture.h"

using namespace overlaytest;

namespace {

using StarfieldTimed = OverlayProgram;

TEST_F(StarfieldTimed, MessageResultsAndAnEraseThatDrawsNothing) {
    // The marker colour makes any drawing by the erase visible. The erase case has to come first
    // in the table, because the paint and the frame tick further down cover the marker.
    programtest::FillClient(window, kMarker);
    HDC dc = GetDC(window);
    ExpectMessageResults(
        {
            {"erase", WM_ERASEBKGND, (WPARAM)dc, 1},
            {"key down", WM_KEYDOWN, 'A', 0},
            {"other timer", WM_TIMER, 99, 1},
            {"text tick", WM_TIMER, TEXT_TIMER_ID, 1},
            {"paint", WM_PAINT, 0, 0},
            {"frame tick", WM_TIMER, FRAME_TIMER_ID, 1},
            {"destroy", WM_DESTROY, 0, 0},
        },
        [this](const MessageCase& c) {
            if (c.message == WM_ERASEBKGND) {
                EXPECT_EQ(WindowPixels(kMarker), ClientArea()) << "the erase draws nothing";
            }
        });
    ReleaseDC(window, dc);
}

TEST_F(StarfieldTimed, PaintsBeforeTheFirstFrameTickComposeTheOverlayAlone) {
    EXPECT_EQ(clientRect, client);
    ASSERT_NE(starPool, nullptr);
    EXPECT_EQ(starSettings.speed, 2u);
    std::vector<BYTE> pool = PoolBytes();
    // A marker pixel left after the paint would show a spot that the overlay did not cover.
    programtest::FillClient(window, kMarker);
    InvalidateRect(window, NULL, TRUE);  // with an erase, which the program refuses to draw
    Paint();
    EXPECT_EQ(WindowPixels(kOneRed), ClientArea());
    EXPECT_EQ(PoolBytes(), pool) << "no star steps on paint";
    EXPECT_EQ(frameGeometry.width, 0u) << "the geometry waits for the first frame tick";
}

TEST_F(StarfieldTimed, FrameTickCopiesTheFrameWhateverIsInvalidAndTheNextPaintCoversIt) {
    // With the stale rectangle planted, a width of client.right can only come from a read ahead of
    // the geometry update; the other order would give kStaleRect.right.
    clientRect = kStaleRect;
    ValidateRect(window, NULL);
    programtest::FillClient(window, kMarker);
    Timer(FRAME_TIMER_ID);
    EXPECT_EQ(frameGeometry.width, DWORD(client.right)) << "read in the same message, before the frame";
    EXPECT_EQ(frameGeometry.height, DWORD(client.bottom));
    // The stars of a fresh pool respawn in this frame with the trail on the star itself, so no
    // streak has any length and the frame is plain black.
    EXPECT_EQ(WindowPixels(RGB(0, 0, 0)), ClientArea())
        << "the whole first frame, though nothing was invalid";
    EXPECT_EQ(UpdateRect(), client);

    ValidateRect(window, NULL);
    RECT part{100, 50, 300, 150};
    InvalidateRect(window, &part, FALSE);
    Timer(FRAME_TIMER_ID);
    // Non-black pixels of the whole window less those in the part: 900 in all with 120 inside
    // would leave 780 outside. A frame clipped to the invalid part would leave 0.
    size_t outside = programtest::CountPixels(window, [](COLORREF c) { return c != RGB(0, 0, 0); }) -
                     programtest::CountPixels(window, part, [](COLORREF c) { return c != RGB(0, 0, 0); });
    EXPECT_GT(outside, 0u) << "stars outside the invalid part as well";
    EXPECT_EQ(WindowPixels(kMarker), 0u);

    // The frame tick has invalidated the whole client area, not just the part, so this paint
    // reaches the stars outside the part too.
    Paint();
    EXPECT_EQ(WindowPixels(kOneRed), ClientArea()) << "the composition holds no stars";
}

TEST_F(StarfieldTimed, TimerTicksByIdentifier) {
    struct Case {
        WPARAM id;
        bool starsStep;
        bool blockMoves;
    };
    const Case cases[] = {{99, false, false}, {TEXT_TIMER_ID, false, true}, {FRAME_TIMER_ID, true, false}};
    for (const Case& c : cases) {
        clientRect = kStaleRect;
        // Zeroed so that a width afterwards proves the tick ran a frame; the other two identifiers
        // must leave it at 0.
        frameGeometry = {};
        std::vector<BYTE> pool = PoolBytes();
        LONG top = textBlock.textRect.top;
        EXPECT_EQ(Timer(c.id), 1);
        EXPECT_EQ(clientRect, client) << "id " << c.id;
        EXPECT_EQ(frameGeometry.width, c.starsStep ? DWORD(client.right) : 0u) << "id " << c.id;
        EXPECT_EQ(PoolBytes() != pool, c.starsStep) << "id " << c.id;
        EXPECT_EQ(textBlock.textRect.top != top, c.blockMoves) << "id " << c.id;
    }
}

TEST_F(StarfieldTimed, EachFrameTickIsOneFrameOfTheFrameToolWithKeysAtTheNextTick) {
    const std::vector<programtest::ToolKey> keys = {{4, "PRIOR"}, {7, "T"}, {9, "NEXT"}};
    std::vector<std::string> expected =
        programtest::ToolFrameHashes(client.right, client.bottom, 12, 2, keys);
    // Stops on a short list, since the loop below indexes expected up to 11.
    ASSERT_EQ(expected.size(), 12u);
    // Indexed by frame number from 1, so slot 0 is unused and slots 10 to 12 are zero, meaning no
    // key. The entries must match the list given to the tool: frames 4, 7 and 9.
    const UINT keyAt[13] = {0, 0, 0, 0, VK_PRIOR, 0, 0, TRAIL_KEY, 0, VK_NEXT};
    for (int frame = 1; frame <= 12; ++frame) {
        // The key goes in ahead of the tick, so that a key listed for frame 4 already acts on
        // frame 4.
        if (keyAt[frame]) Call(WM_KEYDOWN, keyAt[frame], 0);
        Timer(FRAME_TIMER_ID);
        Timer(TEXT_TIMER_ID);  // text ticks between frames move no star
        EXPECT_EQ(programtest::ClientHash(window), expected[frame - 1]) << "frame " << frame;
    }
}

}  // namespace
