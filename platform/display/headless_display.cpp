// Headless display backend.
//
// Serves: tests and STARFIELD_DISPLAY=headless runs. Windows exist only in memory: a
// present copies the client pixels and counts a frame; input comes from a script.
// Limitations: one virtual 1024 x 768 screen, no window manager; the clock is virtual and
// only moves when the thread waits (to the next timer or scripted event) or presents (to
// the next 60 Hz refresh), so runs are deterministic and never sleep.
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

struct State {
    uint64_t clock = 0;
    uint64_t presents = 0;
    std::deque<InputEvent> ready;
    std::deque<Scheduled> scheduled;  // ordered by time, then by scheduling order
    std::function<void()> idleHandler;
    std::map<HWND, gdi::Surface> frames;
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

class HeadlessBackend final : public Backend {
public:
    RECT WorkArea() const override { return RECT{0, 0, kScreenWidth, kScreenHeight}; }
    uint64_t Now() const override { return TheState().clock; }

    bool AddWindow(HWND, int32_t, int32_t, POINT) override { return true; }
    void RemoveWindow(HWND window) override { TheState().frames.erase(window); }
    void ShowWindow(HWND, bool) override {}
    void SetTitle(HWND, const std::string&) override {}
    void SetIcon(HWND, const IconImage*) override {}

    void Present(HWND window, const gdi::Surface& client) override {
        State& state = TheState();
        state.frames[window] = client;
        ++state.presents;
        uint64_t refresh = state.clock * kRefreshHz / 1000 + 1;
        state.clock = (refresh * 1000 + kRefreshHz - 1) / kRefreshHz;
    }

    void Poll(std::vector<InputEvent>& events) override {
        State& state = TheState();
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

void Reset() { TheState() = State{}; }

uint64_t Clock() { return TheState().clock; }
uint64_t PresentCount() { return TheState().presents; }

const gdi::Surface* Presented(HWND window) {
    auto& frames = TheState().frames;
    auto it = frames.find(window);
    return it == frames.end() ? nullptr : &it->second;
}

}  // namespace display::headless

namespace display {

std::unique_ptr<Backend> OpenHeadlessBackend() { return std::make_unique<headless::HeadlessBackend>(); }

}  // namespace display
