// Controls of the headless backend for the test harness: input it will deliver, its
// virtual clock, and the frames it has presented. They work before the backend opens, so
// a scenario can be scripted before the program creates its window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "display/display.h"
#include "gdi/surface.h"

namespace display::headless {

// Refresh of the virtual screen.
constexpr uint64_t kRefreshHz = 60;
// Exit code when the thread would wait for input that can never come.
constexpr int kIdleExitCode = 3;

// Delivered at the next poll.
void Inject(const InputEvent& event);
// Delivered once the virtual clock reaches `at` (milliseconds).
void Schedule(uint64_t at, const InputEvent& event);
// Called when the thread waits with no timer and no scripted input left. Unless it
// scripts more input, the process then ends: a line on stderr, exit code kIdleExitCode.
void SetIdleHandler(std::function<void()> handler);

// Minimises or restores a window as a user would: nothing is presented while it is
// minimised, and its whole last picture is presented again at the poll after the restore.
void SetMinimised(HWND window, bool minimised);

uint64_t Clock();
// Moves the virtual clock on by the time work takes (a paint, say); the clock otherwise
// moves only when the thread waits.
void Spend(uint64_t milliseconds);
uint64_t PresentCount();
// The rectangle the last present put on the screen.
RECT LastPresentedRect();
// The pixels last presented for a window, or nullptr.
const gdi::Surface* Presented(HWND window);

// Forgets scripted input, presented frames, the idle handler, and restarts the clock.
void Reset();

// Screen and working area of the virtual display.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

}  // namespace display::headless
