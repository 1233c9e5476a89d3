// GetMessageA's order, starvation of timers by a paint always pending, the refresh an idle
// fetch waits for, re-entrant SendMessageA and the quit message.
#include "display/headless_display.h"
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using MessageQueueTest = WindowSystemTest;

// Dirties the client pixels, so the next fetch presents a frame and the clock moves on.
void DrawSomething(HWND window) { ReleaseDC(window, GetDC(window)); }

TEST_F(MessageQueueTest, FetchTakesPostedThenQuitThenInputThenPaintThenTimer) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    SetTimer(window, 1, 10, nullptr);
    DrawSomething(window);  // the first fetch's present moves the clock past the timer
    InvalidateRect(window, nullptr, FALSE);
    harness::KeyDown(harness::AtFetch(1), VK_PRIOR);
    PostMessageA(window, WM_USER, 1, 2);
    PostQuitMessage(3);

    std::vector<UINT> order;
    for (int i = 0; i < 5; ++i) {
        MSG msg = Fetch();
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
        }
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueueTest, APaintAlwaysPendingStarvesTimersButPostedAndInputMessagesGetThrough) {
    HWND window = CreateTestDialog();
    SetTimer(window, 1, 10, nullptr);
    harness::TimePerFetch(20);
    harness::KeyDown(harness::AtFetch(50), 'T');
    std::map<UINT, int> seen;
    for (int i = 1; i <= 200; ++i) {
        InvalidateRect(window, nullptr, FALSE);
        if (i == 100) PostMessageA(window, WM_USER, 0, 0);
        MSG msg = Fetch();
        ++seen[msg.message];
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_GT(harness::Clock(), 3000u);  // the timer fell due hundreds of times
    EXPECT_EQ(seen[WM_TIMER], 0);
    EXPECT_EQ(seen[WM_KEYDOWN], 1);
    EXPECT_EQ(seen[WM_CHAR], 1);
    EXPECT_EQ(seen[WM_USER], 1);
    EXPECT_EQ(seen[WM_PAINT], 197);

    // Once nothing is invalid, the timer's message is the next one.
    EXPECT_EQ(Fetch().message, UINT(WM_TIMER));
}

// A window that draws again just after a present, and has no timer and no input to wake
// it, shows its new picture at the next refresh: a fetch with nothing to hand out waits for
// that refresh and presents before it waits for anything else.
TEST_F(MessageQueueTest, AnIdleFetchShowsWhatWasDrawnAtTheNextRefresh) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    PresentPending();
    const uint64_t presentedAt = harness::Clock();
    const uint64_t frames = harness::FrameCount();
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    ASSERT_NE(harness::PresentedPixels(window)->pixels, harness::ClientPixels(window)->pixels);

    // Where the fetch would wait for ever, the picture must be on the screen already.
    uint64_t idleAt = 0, framesWhenIdle = 0;
    bool shownWhenIdle = false;
    display::headless::SetIdleHandler([&] {
        idleAt = harness::Clock();
        framesWhenIdle = harness::FrameCount();
        shownWhenIdle = harness::PresentedPixels(window)->pixels == harness::ClientPixels(window)->pixels;
        display::InputEvent key;
        key.virtualKey = VK_F12;
        display::headless::Inject(key);
    });
    EXPECT_EQ(Fetch().message, UINT(WM_KEYDOWN));
    EXPECT_EQ(framesWhenIdle, frames + 1);
    EXPECT_TRUE(shownWhenIdle);
    EXPECT_GT(idleAt, presentedAt);
    EXPECT_LE(idleAt, presentedAt + 17) << "the next refresh at 60 Hz";
}

// A window drawn again with the picture it presented last (a copy of an unchanged layer) is
// not presented again, and a fetch with nothing to hand out waits for no refresh for it; a
// change is presented at the next refresh.
TEST_F(MessageQueueTest, APictureDrawnAgainAsItWasIsNotPresentedAgain) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    HDC dc = GetDC(window);
    HDC layer = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(layer, CreateCompatibleBitmap(dc, 486, 312));
    RECT client;
    GetClientRect(window, &client);
    FillRect(layer, &client, HBRUSH(GetStockObject(GRAY_BRUSH)));
    BitBlt(dc, 0, 0, 486, 312, layer, 0, 0, SRCCOPY);
    PresentPending();

    struct Idle {
        uint64_t at = 0, frames = 0;
    } idle;
    display::headless::SetIdleHandler([&] {
        idle = Idle{harness::Clock(), harness::FrameCount()};
        display::InputEvent key;
        key.virtualKey = VK_F12;
        display::headless::Inject(key);
    });
    const uint64_t frames = harness::FrameCount(), drawnAt = harness::Clock();
    BitBlt(dc, 0, 0, 486, 312, layer, 0, 0, SRCCOPY);
    EXPECT_EQ(Fetch().message, UINT(WM_KEYDOWN));
    EXPECT_EQ(idle.frames, frames);
    EXPECT_EQ(idle.at, drawnAt) << "no wait for a refresh";

    RECT corner{0, 0, 1, 1};
    FillRect(dc, &corner, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Fetch().message, UINT(WM_KEYDOWN));
    EXPECT_EQ(idle.frames, frames + 1);
    EXPECT_EQ(harness::PresentedPixels(window)->pixels, harness::ClientPixels(window)->pixels);

    DeleteObject(SelectObject(layer, previous));
    DeleteDC(layer);
    ReleaseDC(window, dc);
}

TEST_F(MessageQueueTest, SendMessageRunsTheProcedureAtOnceEvenFromInsideAHandler) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    SetHandler([](HWND target, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
            SendMessageA(target, WM_DESTROY, 0, 0);
            return 0;
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return std::nullopt;
    });
    harness::PressKey(harness::AtFetch(1), VK_ESCAPE);
    MSG msg = Fetch();
    Log().clear();
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(Log()[1].message, UINT(WM_DESTROY));
    EXPECT_EQ(Log()[1].depth, 1);   // inside the key handler
    EXPECT_TRUE(IsWindow(window));  // sending WM_DESTROY destroys nothing

    // The character TranslateMessage posted comes first, then the quit message, then input.
    EXPECT_EQ(Fetch().message, UINT(WM_CHAR));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(Fetch().message, UINT(WM_KEYUP));
}

TEST_F(MessageQueueTest, FiltersLeaveOtherMessagesQueued) {
    HWND first = CreateTestDialog();
    HWND second = CreateTestDialog();
    ValidateRect(first, nullptr);
    ValidateRect(second, nullptr);
    PostMessageA(first, WM_USER, 1, 0);
    PostMessageA(second, WM_USER + 1, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, second, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, WM_USER, WM_USER));
    EXPECT_EQ(msg.hwnd, first);
}

TEST_F(MessageQueueTest, MessagesOfADestroyedWindowAreDropped) {
    HWND window = CreateTestDialog();
    HWND other = CreateTestDialog();
    ValidateRect(other, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    DestroyWindow(window);
    MSG msg = Fetch();
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageA(&msg), 0);
}

}  // namespace
}  // namespace windowtest
