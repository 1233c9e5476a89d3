/*
 * Keeps all window timers in one unsorted list and turns a due one into a WM_TIMER on request.
 * Nothing fires by itself: the message fetch asks for a due timer after its other sources, and
 * uses the earliest due time to limit its wait. Window and id together identify a timer.
 */
#include "timer.h"

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "user/window.h"

namespace user {
namespace {

struct Timer {
    HWND window;
    UINT_PTR id;
    uint64_t period;
    uint64_t due;
    TIMERPROC procedure;
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

bool Belongs(const Timer& timer, HWND window) { return !window || timer.window == window; }

// Timers report a stale window as an invalid handle, as on Windows.
bool TimerWindowExists(HWND window) {
    if (LookUpWindow(window)) return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

}  // namespace

bool TakeDueTimer(HWND window, uint64_t now, MSG* msg) {
    Timer* chosen = nullptr;
    // The strict comparison lets the timer earlier in the list win when two are due at the same
    // time.
    for (Timer& timer : Timers())
        if (Belongs(timer, window) && timer.due <= now && (!chosen || timer.due < chosen->due))
            chosen = &timer;
    if (!chosen) return false;
    msg->hwnd = chosen->window;
    msg->message = WM_TIMER;
    msg->wParam = chosen->id;
    msg->lParam = reinterpret_cast<LPARAM>(chosen->procedure);
    msg->time = DWORD(now);
    // Periods that passed while the message waited are not made up for.
    uint64_t missed = (now - chosen->due) / chosen->period;
    // The due time moves in whole periods to the first one after `now`, keeping the original
    // rhythm. Due at 100 with period 50 and taken at 230, two periods were missed, and the next is
    // due at 250.
    chosen->due += (missed + 1) * chosen->period;
    return true;
}

std::optional<uint64_t> NextTimerDue(HWND window) {
    std::optional<uint64_t> next;
    for (const Timer& timer : Timers())
        if (Belongs(timer, window) && (!next || timer.due < *next)) next = timer.due;
    return next;
}

void KillTimersOf(HWND window) {
    std::erase_if(Timers(), [window](const Timer& timer) { return timer.window == window; });
}

}  // namespace user

using namespace user;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    if (!TimerWindowExists(window)) return 0;
    // The lower bound also keeps the period above zero, which TakeDueTimer needs because it
    // divides by it.
    uint64_t period = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    uint64_t due = display::Now() + period;
    auto& timers = Timers();
    auto existing = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    // Setting an existing timer replaces its period and procedure and starts a full period from
    // now, so repeated calls before it falls due keep putting it off.
    if (existing != timers.end())
        *existing = Timer{window, id, period, due, timerProc};
    else
        timers.push_back(Timer{window, id, period, due, timerProc});
    return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    if (!TimerWindowExists(window)) return FALSE;
    auto& timers = Timers();
    auto existing = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    if (existing == timers.end()) return FALSE;
    timers.erase(existing);
    return TRUE;
}
