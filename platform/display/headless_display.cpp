// Headless display backend.
//
// Serves: tests and STARFIELD_DISPLAY=headless runs. Windows exist only in memory: a
// present copies the client pixels and counts a frame; input comes from a script.
// Limitations: one virtual 1024 x 768 screen at 60 Hz, no window manager; the clock is
// virtual and only moves when the thread waits (to the next timer, refresh or scripted
// event), so runs are deterministic and never sleep.
// Dependencies: none beyond the standard library.
#include "display/headless_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

namespace display::headless {
namespace {

struct Scheduled {
    uint64_t at;
    InputEvent event;
};

struct Shown {
    gdi::Surface pixels;                   // what the screen shows of the window
    const gdi::Surface* client = nullptr;  // the window system's pixels, from the last present
    bool minimised = false;
    bool restored = false;  // the whole picture is due at the next poll
};

struct State {
    uint64_t clock = 0;
    uint64_t presents = 0;
    RECT lastRect{};
    std::deque<InputEvent> ready;
    std::deque<Scheduled> scheduled;  // ordered by time, then by scheduling order
    std::function<void()> idleHandler;
    std::map<HWND, Shown> windows;
};

State& TheState() {
    static State state;
    return state;
}

// Moves scheduled input whose time has come to the ready queue.
void Release(State& state) {
    while (!state.scheduled.empty() && state.scheduled.front().at <= state.clock) {
        state.ready.push_back(state.scheduled.front().event);
        state.scheduled.pop_front();
    }
}

// Copies the rectangle to the screen's picture of the window and counts a present.
void Show(State& state, Shown& shown, const RECT& rect) {
    const gdi::Surface& client = *shown.client;
    if (shown.pixels.width != client.width || shown.pixels.height != client.height)
        shown.pixels = gdi::Surface(client.width, client.height);
    for (LONG y = rect.top; y < rect.bottom; ++y)
        std::copy(client.Row(y) + rect.left, client.Row(y) + rect.right, shown.pixels.Row(y) + rect.left);
    shown.restored = false;
    state.lastRect = rect;
    ++state.presents;
}

class HeadlessBackend final : public Backend {
public:
    RECT WorkArea() const override { return RECT{0, 0, kScreenWidth, kScreenHeight}; }
    uint64_t Now() const override { return TheState().clock; }

    bool AddWindow(HWND, int32_t, int32_t, POINT, const RECT&) override { return true; }
    void RemoveWindow(HWND window) override { TheState().windows.erase(window); }
    void ShowWindow(HWND, bool) override {}
    void SetTitle(HWND, const std::string&) override {}
    void SetIcon(HWND, const IconImage*) override {}

    uint32_t RefreshRate() const override { return kRefreshHz; }

    void Present(HWND window, const gdi::Surface& client, const RECT& changed, uint64_t) override {
        State& state = TheState();
        Shown& shown = state.windows[window];
        shown.client = &client;
        if (shown.minimised) return;
        Show(state, shown, changed);
    }

    void Poll(std::vector<InputEvent>& events) override {
        State& state = TheState();
        for (auto& [window, shown] : state.windows)
            if (shown.restored && shown.client) Show(state, shown, shown.client->Bounds());
        Release(state);
        events.insert(events.end(), state.ready.begin(), state.ready.end());
        state.ready.clear();
    }

    void Wait(std::optional<uint64_t> until) override {
        State& state = TheState();
        if (!state.ready.empty()) return;
        std::optional<uint64_t> next = until;
        if (!state.scheduled.empty()) next = std::min(next.value_or(UINT64_MAX), state.scheduled.front().at);
        if (!next) {
            if (state.idleHandler) state.idleHandler();
            if (!state.ready.empty() || !state.scheduled.empty()) return;
            std::fputs("headless display: the thread waits for input that can never come\n", stderr);
            std::fflush(stderr);
            std::_Exit(kIdleExitCode);
        }
        state.clock = std::max(state.clock, *next);
        Release(state);
    }
};

}  // namespace

void Inject(const InputEvent& event) { TheState().ready.push_back(event); }

void Schedule(uint64_t at, const InputEvent& event) {
    auto& scheduled = TheState().scheduled;
    auto later = std::upper_bound(scheduled.begin(), scheduled.end(), at,
                                  [](uint64_t time, const Scheduled& s) { return time < s.at; });
    scheduled.insert(later, Scheduled{at, event});
}

void SetIdleHandler(std::function<void()> handler) { TheState().idleHandler = std::move(handler); }

void SetMinimised(HWND window, bool minimised) {
    Shown& shown = TheState().windows[window];
    shown.restored = shown.minimised && !minimised;
    shown.minimised = minimised;
}

void Reset() {
    TheState() = State{};
    ResetPacing();
}

uint64_t Clock() { return TheState().clock; }

void Spend(uint64_t milliseconds) {
    State& state = TheState();
    state.clock += milliseconds;
    Release(state);
}
uint64_t PresentCount() { return TheState().presents; }
RECT LastPresentedRect() { return TheState().lastRect; }

const gdi::Surface* Presented(HWND window) {
    auto& windows = TheState().windows;
    auto it = windows.find(window);
    return it == windows.end() || it->second.pixels.pixels.empty() ? nullptr : &it->second.pixels;
}

}  // namespace display::headless

namespace display {

std::unique_ptr<Backend> OpenHeadlessBackend() { return std::make_unique<headless::HeadlessBackend>(); }

}  // namespace display
