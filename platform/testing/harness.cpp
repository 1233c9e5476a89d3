/*
 * Turns scripted input and callbacks into events for the headless display. Events bound to a time
 * go straight to the display's schedule, while those bound to a fetch wait in one process-wide
 * script. OnFetch, registered with the message queue by the first call that needs it, takes from
 * that script what is due at each fetch number it is given. The reading functions look directly at
 * the state of the windows and the display, and ResetWindowSystem clears the script along with
 * both.
 */
#include "testing/harness.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/headless_display.h"
#include "child_process.h"
#include "user/keyboard.h"
#include "user/message_queue.h"
#include "user/window.h"

namespace harness {
namespace {

struct Script {
    // A multimap keeps entries with equal keys in insertion order, so the transitions of one
    // PressKey arrive as they were scripted.
    std::multimap<uint64_t, display::InputEvent> byFetch;
    std::map<uint64_t, std::function<void()>> stops;
    std::map<uint64_t, std::function<void()>> looks;
    uint64_t timePerFetch = 0;
    // Cleared with the rest of the script on reset, so the next scripted call registers OnFetch
    // again.
    bool observing = false;
};

Script& TheScript() {
    static Script script;
    return script;
}

// The order matters: time moves on first, then due input is injected, then the look runs and last
// the stop. Both callbacks thus run with this fetch's input already injected.
void OnFetch(uint64_t fetchNumber) {
    Script& script = TheScript();
    if (script.timePerFetch) display::headless::Spend(script.timePerFetch);
    // Takes everything up to and including this number, so input scripted for a fetch already past
    // is still delivered. At fetch 7, entries for 3 and 7 go now and one for 8 stays.
    auto last = script.byFetch.upper_bound(fetchNumber);
    for (auto it = script.byFetch.begin(); it != last; ++it) display::headless::Inject(it->second);
    script.byFetch.erase(script.byFetch.begin(), last);

    if (auto look = script.looks.find(fetchNumber); look != script.looks.end()) look->second();
    auto stop = script.stops.find(fetchNumber);
    if (stop == script.stops.end()) return;
    stop->second();
    EndAtStopPoint();
}

void Observe() {
    Script& script = TheScript();
    if (script.observing) return;
    script.observing = true;
    user::SetFetchObserver(OnFetch);
}

void Add(When when, const display::InputEvent& event) {
    UseHeadlessDisplay();
    if (when.kind == When::Kind::Time) {
        display::headless::Schedule(when.value, event);
        return;
    }
    Observe();
    TheScript().byFetch.emplace(when.value, event);
}

display::InputEvent Key(UINT virtualKey, bool down, bool repeat = false) {
    display::InputEvent event;
    event.virtualKey = virtualKey;
    event.down = down;
    event.repeat = repeat;
    return event;
}

std::vector<UINT> HeldKeys(Modifiers modifiers) {
    std::vector<UINT> keys;
    if (modifiers.control) keys.push_back(VK_CONTROL);
    if (modifiers.shift) keys.push_back(VK_SHIFT);
    if (modifiers.alt) keys.push_back(VK_MENU);
    return keys;
}

}  // namespace

void UseHeadlessDisplay() { display::RequestHeadless(); }

void TimePerFetch(uint64_t milliseconds) {
    UseHeadlessDisplay();
    Observe();
    TheScript().timePerFetch = milliseconds;
}

void KeyDown(When when, UINT virtualKey) { Add(when, Key(virtualKey, true)); }
void KeyRepeat(When when, UINT virtualKey) { Add(when, Key(virtualKey, true, true)); }
void KeyUp(When when, UINT virtualKey) { Add(when, Key(virtualKey, false)); }

// Everything shares one When and relies on insertion order. Control and shift around a key give:
// control down, shift down, key down, key up, shift up, control up.
void PressKey(When when, UINT virtualKey, Modifiers modifiers) {
    std::vector<UINT> held = HeldKeys(modifiers);
    auto pressCapsLock = [&] {
        if (modifiers.capsLock) {
            KeyDown(when, VK_CAPITAL);
            KeyUp(when, VK_CAPITAL);
        }
    };
    pressCapsLock();
    for (UINT key : held) KeyDown(when, key);
    KeyDown(when, virtualKey);
    KeyUp(when, virtualKey);
    for (auto key = held.rbegin(); key != held.rend(); ++key) KeyUp(when, *key);
    pressCapsLock();
}

void KeyWithServerModifiers(When when, UINT virtualKey, bool down, Modifiers server) {
    display::InputEvent event = Key(virtualKey, down);
    // Filled by position, starting with shift, whereas Modifiers itself starts with alt.
    event.server = display::ServerModifiers{server.shift, server.control, server.alt, false, server.capsLock};
    Add(when, event);
}

void LoseFocus(When when) {
    display::InputEvent event;
    event.kind = display::InputEvent::Kind::FocusLost;
    Add(when, event);
}

void GainFocus(When when, std::initializer_list<UINT> held, bool capsLockOn) {
    display::InputEvent event;
    event.kind = display::InputEvent::Kind::FocusGained;
    // The mask keeps the index within 0 to 255.
    for (UINT key : held) event.held.set(key & 0xFF);
    event.capsLockOn = capsLockOn;
    Add(when, event);
}

void RequestClose(When when) {
    display::InputEvent event;
    event.kind = display::InputEvent::Kind::Close;
    Add(when, event);
}

namespace {

// A stop point ends the whole process, which outside a child would be the test run itself, so the
// misuse aborts with a message.
void RequireChild(const char* what) {
    if (InChild()) return;
    std::fprintf(stderr, "harness: %s outside RunInChild\n", what);
    std::abort();
}

}  // namespace

void StopAtFetch(uint64_t fetchNumber, std::function<void()> atStop) {
    RequireChild("StopAtFetch");
    UseHeadlessDisplay();
    Observe();
    // A second callback for the same fetch replaces the first, unlike input events, which add up.
    TheScript().stops[fetchNumber] = std::move(atStop);
}

void RunAtFetch(uint64_t fetchNumber, std::function<void()> look) {
    RequireChild("RunAtFetch");
    UseHeadlessDisplay();
    Observe();
    TheScript().looks[fetchNumber] = std::move(look);
}

uint64_t FetchCount() { return user::FetchCount(); }
uint64_t FrameCount() { return display::headless::PresentCount(); }
uint64_t Clock() { return display::headless::Clock(); }

uint64_t PaintCount(HWND window) {
    const user::Window* w = user::LookUpWindow(window);
    return w ? w->paintCount : 0;
}

HWND MainWindow() {
    auto windows = user::AllWindows();
    return windows.empty() ? nullptr : windows.front();
}

const gdi::Surface* ClientPixels(HWND window) {
    const user::Window* w = user::LookUpWindow(window);
    return w ? &w->client : nullptr;
}

const gdi::Surface* PresentedPixels(HWND window) { return display::headless::Presented(window); }

COLORREF PixelAt(HWND window, int x, int y) {
    const gdi::Surface* surface = ClientPixels(window);
    // Width and height are exclusive bounds: on a surface 100 wide, x runs from 0 to 99.
    if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return CLR_INVALID;
    return gdi::ColorFromPixel(surface->Row(y)[x]);
}

void ResetWindowSystem() {
    // Windows go first, so messages posted while they are destroyed, such as a quit message from a
    // WM_DESTROY handler, are dropped by the queue reset that follows.
    for (HWND window : user::AllWindows()) DestroyWindow(window);
    user::ResetQueue();
    user::ResetKeyState();
    display::headless::Reset();
    TheScript() = Script{};
}

}  // namespace harness
