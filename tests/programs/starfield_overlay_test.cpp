// starfield-overlay: a star frame on every paint with the overlay composed over the paint
// rectangle; the frame timer only refills the background black, the text timer moves the
// block.
#include "overlay_program_fixture.h"

using namespace overlaytest;

namespace {

using StarfieldOverlay = OverlayProgram;

TEST_F(StarfieldOverlay, MessageResults) {
    // The erase case passes this DC in wParam, as WM_ERASEBKGND requires, so it is obtained before
    // the table is built and released after the last case.
    HDC dc = GetDC(window);
    ExpectMessageResults({
        {"paint", WM_PAINT, 0, 1},
        {"frame tick", WM_TIMER, FRAME_TIMER_ID, 1},
        {"text tick", WM_TIMER, TEXT_TIMER_ID, 1},
        {"other timer", WM_TIMER, 99, 1},
        {"key down", WM_KEYDOWN, 'A', 0},
        {"erase, by default processing", WM_ERASEBKGND, (WPARAM)dc, 1},
        {"destroy", WM_DESTROY, 0, 0},
    });
    ReleaseDC(window, dc);
}

TEST_F(StarfieldOverlay, SetUpStartsAtSpeedOneWithTheGeometrySizedFromTheFirstRead) {
    EXPECT_EQ(clientRect, client);
    EXPECT_EQ(frameGeometry.width, DWORD(client.right));
    EXPECT_EQ(frameGeometry.height, DWORD(client.bottom));
    EXPECT_EQ(frameGeometry.centerX, 0u) << "set-up sets the size only";
    EXPECT_EQ(frameGeometry.centerY, 0u);
    ASSERT_NE(starPool, nullptr);

    // Walks both speed limits: VK_NEXT at 1 leaves 1, nine presses of VK_PRIOR give 1 + 9 = 10,
    // and a tenth changes nothing.
    EXPECT_EQ(starSettings.speed, 1u);
    Call(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(starSettings.speed, 1u);
    for (int i = 0; i < 9; ++i) Call(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(starSettings.speed, 10u);
    Call(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(starSettings.speed, 10u);
}

TEST_F(StarfieldOverlay, PaintStepsTheStarsFromTheLastReadRectangleAndComposesOverThem) {
    std::vector<BYTE> pool = PoolBytes();
    Paint();
    EXPECT_NE(PoolBytes(), pool) << "every paint steps the stars";
    EXPECT_EQ(frameGeometry.centerX, DWORD(client.right / 2));
    EXPECT_EQ(frameGeometry.centerY, DWORD(client.bottom / 2));
    EXPECT_EQ(WindowPixels(kOneRed), ClientArea()) << "the composition covers the frame";

    // The planted value tells a remembered rectangle from a fresh read: had the paint asked for
    // the window's real size, the width below would be client.right. This needs kStaleRect to
    // differ from client.
    clientRect = kStaleRect;
    InvalidateRect(window, NULL, FALSE);
    Paint();
    EXPECT_EQ(frameGeometry.width, DWORD(kStaleRect.right)) << "a paint does not read the client rectangle";
    EXPECT_EQ(frameGeometry.height, DWORD(kStaleRect.bottom));
}

TEST_F(StarfieldOverlay, TimerTicksByIdentifier) {
    for (int i = 0; i < 5; ++i) Timer(TEXT_TIMER_ID);  // the block in view
    struct Case {
        WPARAM id;
        bool blockMoves;
        bool backgroundBlack;
        bool wholeInvalid;
    };
    // The frame tick last: its black background stays.
    const Case cases[] = {
        {99, false, false, false}, {TEXT_TIMER_ID, true, false, false}, {FRAME_TIMER_ID, false, true, true}};
    for (const Case& c : cases) {
        clientRect = kStaleRect;
        // Empties the update region, so that what UpdateRect returns after the tick was
        // invalidated by that tick alone.
        ValidateRect(window, NULL);
        std::vector<BYTE> pool = PoolBytes();
        RECT block = textBlock.textRect;
        // Read before the tick, since it is the signed step the block is expected to take: a top
        // of 20 with direction -1 must end at 19.
        LONG direction = textBlock.direction;

        EXPECT_EQ(Timer(c.id), 1);
        EXPECT_EQ(clientRect, client) << "every timer message reads the client rectangle, id " << c.id;
        EXPECT_EQ(PoolBytes(), pool) << "no star moves on a timer, id " << c.id;
        EXPECT_EQ(textBlock.textRect.top, block.top + (c.blockMoves ? direction : 0)) << "id " << c.id;
        // The two earlier cases still expect kOneRed here, so it is the frame tick in the last
        // pass that turns the layer black.
        HDC background = overlayLayers.backgroundLayer;
        EXPECT_EQ(LayerPixels(background, c.backgroundBlack ? RGB(0, 0, 0) : kOneRed), ClientArea())
            << "id " << c.id;
        RECT moved = textBlock.textRect;
        // Old and new position together, from the left edge to the block's right: rows 20 to 60
        // moved by -1 give 19 to 60, so the row the block has left is repainted too. Clipped then
        // limits this to the client area.
        RECT both{0, std::min(block.top, moved.top), moved.right, std::max(block.bottom, moved.bottom)};
        EXPECT_EQ(UpdateRect(), c.wholeInvalid ? client
                                : c.blockMoves ? Clipped(both, client)
                                               : RECT{})
            << "id " << c.id;
    }

    Paint();
    EXPECT_EQ(WindowPixels(kOneRed), 0u);
    EXPECT_GT(WindowPixels(RGB(255, 255, 255)), 0u);
    // The two counts adding up to the whole area leave no room for a third colour, such as the
    // grey of a star.
    EXPECT_EQ(WindowPixels(RGB(0, 0, 0)) + WindowPixels(RGB(255, 255, 255)), ClientArea())
        << "white text on the black background, over the stars";
}

}  // namespace
