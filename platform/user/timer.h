// Window timers: each is due once per period; a due timer makes at most one WM_TIMER,
// handed out only when nothing else is waiting.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

namespace user {

// The due timer (of `window`, or of any window when it is null) that has waited longest,
// as its WM_TIMER; the timer's next period starts.
bool TakeDueTimer(HWND window, uint64_t now, MSG* msg);
// When the next timer (of `window` or any) falls due.
std::optional<uint64_t> NextTimerDue(HWND window);
void KillTimersOf(HWND window);

}  // namespace user
