// Window timers: the minimum period, one pending message at most, KillTimer, and timers
// dying with their window.
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using TimerTest = WindowSystemTest;

struct PeriodCase {
    UINT elapse;
    uint64_t period;
};

TEST_F(TimerTest, PeriodsBelowTheMinimumAreRaisedToTenMilliseconds) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    PresentPending();
    const PeriodCase cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {35, 35}};
    for (const PeriodCase& c : cases) {
        uint64_t start = harness::Clock();
        EXPECT_EQ(SetTimer(window, 7, c.elapse, nullptr), 7u);
        MSG first = Fetch();
        MSG second = Fetch();
        EXPECT_EQ(first.message, UINT(WM_TIMER));
        EXPECT_EQ(first.wParam, 7u);
        EXPECT_EQ(first.time, start + c.period) << c.elapse;
        EXPECT_EQ(second.time, start + 2 * c.period) << c.elapse;
        EXPECT_TRUE(KillTimer(window, 7));
    }
}

// Keeps a paint pending for `fetches` fetches of 17 ms each, which lets the clock run while
// no timer message can be handed out.
void StarveTimers(HWND window, int fetches) {
    harness::TimePerFetch(17);
    for (int i = 0; i < fetches; ++i) {
        InvalidateRect(window, nullptr, FALSE);
        MSG msg = Fetch();
        ASSERT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessageA(&msg);
    }
    harness::TimePerFetch(0);
}

// However many periods passed while paints starved it, a timer hands out one message, and
// then keeps its own schedule: the next comes at its next period (as under Wine, not a period
// after the late one), each one after that a full period later, and none makes up for the
// missed ones. Each wait ends between two of the 35 ms timer's periods.
TEST_F(TimerTest, AStarvedTimerHandsOutOneMessageAndThenKeepsItsPeriods) {
    struct Starved {
        int fetches;                  // of 17 ms each
        std::vector<uint64_t> times;  // of the next six messages, from SetTimer
    };
    const Starved cases[] = {
        {3, {51, 70, 105, 140, 175, 210}},           // one period missed
        {12, {204, 210, 245, 280, 315, 350}},        // five
        {60, {1020, 1050, 1085, 1120, 1155, 1190}},  // twenty-nine
    };
    HWND window = CreateTestDialog();
    for (const Starved& c : cases) {
        const uint64_t start = harness::Clock();
        SetTimer(window, 1, 35, nullptr);
        StarveTimers(window, c.fetches);
        std::vector<uint64_t> times;
        for (int i = 0; i < 6; ++i) {
            MSG msg = Fetch();
            ASSERT_EQ(msg.message, UINT(WM_TIMER)) << c.fetches << " fetches, message " << i;
            times.push_back(msg.time - start);
        }
        EXPECT_EQ(times, c.times) << "starved for " << c.fetches << " fetches";
    }
}

TEST_F(TimerTest, KillTimerDropsThePendingMessage) {
    HWND window = CreateTestDialog();
    SetTimer(window, 1, 10, nullptr);
    SetTimer(window, 2, 10, nullptr);
    StarveTimers(window, 3);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    MSG msg = Fetch();
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_TRUE(KillTimer(window, 2));
    harness::KeyDown(harness::AtTime(harness::Clock() + 500), 'Q');
    EXPECT_EQ(Fetch().message, UINT(WM_KEYDOWN));
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
    HWND doomed = CreateTestDialog();
    HWND other = CreateTestDialog();
    ValidateRect(other, nullptr);
    SetTimer(doomed, 1, 10, nullptr);
    DestroyWindow(doomed);
    PresentPending();
    uint64_t start = harness::Clock();
    harness::KeyDown(harness::AtTime(start + 100), 'Q');
    MSG msg = Fetch();
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msg.time, start + 100);
    EXPECT_EQ(SetTimer(doomed, 1, 10, nullptr), 0u);
}

TEST_F(TimerTest, SettingAnExistingTimerAgainRestartsIt) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    PresentPending();
    uint64_t start = harness::Clock();
    SetTimer(window, 1, 10, nullptr);
    SetTimer(window, 1, 50, nullptr);
    EXPECT_EQ(Fetch().time, start + 50);
}

// The modal program's loop: a 10 ms timer draws a frame through a paint of its own and
// invalidates, a 35 ms timer moves text, and each WM_PAINT composes. Waiting for the
// refresh must hold back neither timer, and the screen gets one picture per refresh.
TEST_F(TimerTest, TimersThatDrawKeepTheirPeriodsWhilePresentsStayAtOnePerRefresh) {
    uint64_t frameTicks = 0, textTicks = 0;
    SetHandler([&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_TIMER && message != WM_PAINT) return std::nullopt;
        if (message == WM_TIMER && wParam == 2) {
            ++textTicks;
            return 0;
        }
        if (message == WM_TIMER) ++frameTicks;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        if (message == WM_TIMER) InvalidateRect(window, nullptr, FALSE);
        return 0;
    });
    HWND window = CreateTestDialog();
    PresentPending();
    uint64_t start = harness::Clock();
    uint64_t frames = harness::FrameCount();
    SetTimer(window, 1, 0, nullptr);
    SetTimer(window, 2, 35, nullptr);
    while (harness::Clock() < start + 3500) {
        MSG msg = Fetch();
        DispatchMessageA(&msg);
    }
    EXPECT_GE(textTicks, 99u);  // at 35, 70, ... ms; the loop may end before the one at 3500
    EXPECT_LE(textTicks, 100u);
    EXPECT_GE(frameTicks, 349u);
    EXPECT_LE(frameTicks, 350u);
    EXPECT_GE(harness::FrameCount() - frames, 209u);
    EXPECT_LE(harness::FrameCount() - frames, 211u);
}

uint64_t timerProcCalls = 0;
void CALLBACK CountTimerCall(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER && id == 3) ++timerProcCalls;
}

TEST_F(TimerTest, ATimerProcedureIsCalledByDispatchInsteadOfTheWindowProcedure) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    SetTimer(window, 3, 10, CountTimerCall);
    timerProcCalls = 0;
    Log().clear();
    MSG msg = Fetch();
    DispatchMessageA(&msg);
    EXPECT_EQ(timerProcCalls, 1u);
    EXPECT_EQ(CountLogged(WM_TIMER), 0u);
}

}  // namespace
}  // namespace windowtest
