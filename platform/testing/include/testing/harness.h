// The in-process test harness: runs the window system on the headless display with
// scripted input and reads back what the windows hold. Scripted keys and close requests go
// to the active window (the one shown last) at the start of a given GetMessageA call or
// when the virtual clock reaches a given time; a stop point runs a callback at the start of
// a given fetch and ends the process there. Programs keep their state in process-wide
// variables and end with ExitProcess, so a program scenario runs in a child process:
//
//   harness::ChildResult run = harness::RunInChild([] {
//       harness::PressKey(harness::AtFetch(5), VK_PRIOR);
//       harness::StopAtFetch(200, [] {
//           HWND window = harness::MainWindow();
//           harness::Report("corner", harness::PixelAt(window, 0, 0));
//           harness::Report("objects", GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
//       });
//       ProgramEntry();  // the program's real entry, linked into the test
//   });
//   EXPECT_TRUE(run.stopped);
//   EXPECT_EQ(run.Value("objects"), "7");
//
// Tests that call a window procedure directly run in the test process: UseHeadlessDisplay()
// first, create the window, send it messages, inspect PixelAt / GetUpdateRect, and
// ResetWindowSystem() at the end so the next test starts from nothing.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "gdi/surface.h"

namespace harness {

// When scripted input arrives: at the start of the n-th GetMessageA call (the first is 1),
// or once the virtual clock (milliseconds) reaches a time.
struct When {
    enum class Kind { Fetch, Time };
    Kind kind = Kind::Fetch;
    uint64_t value = 0;
};
inline When AtFetch(uint64_t fetchNumber) { return When{When::Kind::Fetch, fetchNumber}; }
inline When AtTime(uint64_t milliseconds) { return When{When::Kind::Time, milliseconds}; }

// Modifier keys held around a key: they are scripted as key transitions of their own, as a
// keyboard sends them (Ctrl, Shift, Alt go down before the key and up after it; Caps Lock
// is pressed once before and once after, so it is on only for the key).
struct Modifiers {
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool capsLock = false;
};
constexpr Modifiers kAlt{true, false, false, false};
constexpr Modifiers kShift{false, true, false, false};
constexpr Modifiers kCapsLock{false, false, false, true};

void UseHeadlessDisplay();
// Each GetMessageA call moves the virtual clock on by this much as it starts, as the work of
// a loop that never waits would (0, the default: the clock moves only while the thread waits).
void TimePerFetch(uint64_t milliseconds);
// Single transitions, nothing else around them.
void KeyDown(When when, UINT virtualKey);
void KeyRepeat(When when, UINT virtualKey);  // auto-repeat of a held key
void KeyUp(When when, UINT virtualKey);
void PressKey(When when, UINT virtualKey, Modifiers modifiers = {});  // down, then up
// A transition that also tells the modifiers the display server had down just before it
// (capsLock: Caps Lock on), as an X server's key events do.
void KeyWithServerModifiers(When when, UINT virtualKey, bool down, Modifiers server);
// The window loses the keyboard focus, or gains it with these keys held (Caps Lock on).
void LoseFocus(When when);
void GainFocus(When when, std::initializer_list<UINT> held = {}, bool capsLockOn = false);
void RequestClose(When when);  // the frame's close button

// At the start of that fetch: runs atStop, then ends the process (ChildResult::stopped).
// Only inside RunInChild.
void StopAtFetch(uint64_t fetchNumber, std::function<void()> atStop);

// At the start of that fetch: runs look and lets the program carry on. Only inside RunInChild.
void RunAtFetch(uint64_t fetchNumber, std::function<void()> look);

uint64_t FetchCount();
uint64_t FrameCount();                        // presents of the headless display
uint64_t Clock();                             // the virtual clock, milliseconds
uint64_t PaintCount(HWND window);             // BeginPaint calls on the window
HWND MainWindow();                            // the oldest window still alive, or NULL
COLORREF PixelAt(HWND window, int x, int y);  // client pixel; CLR_INVALID outside or stale
const gdi::Surface* ClientPixels(HWND window);
const gdi::Surface* PresentedPixels(HWND window);  // what the display last showed

// Destroys every window and forgets queued messages, scripted input, counters and the clock.
void ResetWindowSystem();

// A value for the parent of RunInChild.
void Report(const std::string& key, const std::string& value);
void Report(const std::string& key, uint64_t value);

struct ChildResult {
    int exitCode = -1;  // -1 when a signal ended the child
    int signal = 0;
    bool stopped = false;     // ended at a StopAtFetch point
    std::string errorOutput;  // all it wrote to stderr
    std::map<std::string, std::string> values;

    std::string Value(const std::string& key) const;
};

// Runs the scenario in a forked child and collects its end. The child starts with no
// window and no display open, whatever the test process had. Scripting input or a stop
// point chooses the headless display, as UseHeadlessDisplay() does; without either the
// child opens the real display. A scenario that returns ends the child through
// ExitProcess(0); one that runs longer than the time limit is killed (signal SIGALRM).
ChildResult RunInChild(const std::function<void()>& scenario, unsigned timeLimitSeconds = 60);

}  // namespace harness
