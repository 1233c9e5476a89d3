/*
 * Hands out messages one at a time from a single shared queue. A fetch tries its sources in a
 * fixed order: posted messages, the pending quit, display input, paints, then timers, and it waits
 * on the display only when all of them come up empty. Posted messages and raw input events are
 * stored, while the quit is a flag, and paints and timers become messages only at the moment of
 * the fetch. Sending bypasses the queue and calls the window procedure directly; dispatching ends
 * in such a send unless a timer brings its own procedure.
 */
#include "user/message_queue.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "display/display.h"
#include "user/keyboard.h"
#include "timer.h"
#include "update_region.h"
#include "user/window.h"

namespace user {
namespace {

struct Queue {
    std::deque<MSG> posted;
    // Raw events become messages only when fetched, so focus changes take effect in step with the
    // input around them.
    std::deque<display::InputEvent> input;
    // A flag and not an entry in `posted`: the quit waits until no posted message passes the
    // filter.
    bool quitPending = false;
    int quitCode = 0;
    uint64_t fetches = 0;
    FetchObserver observer;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

struct Filter {
    HWND window;
    UINT first;
    UINT last;

    // A null window accepts every target, and a range of 0 to 0 accepts every message. Otherwise
    // both ends count: 0x100 to 0x108 takes WM_KEYDOWN (0x100) but not WM_PAINT (0x0F).
    bool Accepts(HWND target, UINT message) const {
        if (window && target != window) return false;
        return (first == 0 && last == 0) || (message >= first && message <= last);
    }
};

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The clock has 64 bits and the message field 32, so message times wrap around.
    msg.time = DWORD(display::Now());
    return msg;
}

bool TakePosted(Queue& queue, const Filter& filter, MSG* msg) {
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!filter.Accepts(it->hwnd, it->message)) continue;
        *msg = *it;
        queue.posted.erase(it);
        return true;
    }
    return false;
}

void PumpInput(Queue& queue) {
    display::Backend* backend = display::Current();
    if (!backend) return;
    std::vector<display::InputEvent> events;
    backend->Poll(events);
    queue.input.insert(queue.input.end(), events.begin(), events.end());
}

// Input goes out in arrival order; an event whose window is gone is dropped.
bool TakeInput(Queue& queue, const Filter& filter, MSG* msg) {
    while (!queue.input.empty()) {
        if (ApplyFocusChange(queue.input.front())) {
            // A focus change makes no key message, only the activation messages.
            display::InputEvent focus = queue.input.front();
            // The event leaves the queue before the activation messages go out: a window procedure
            // that fetches messages while handling them must not meet it again.
            queue.input.pop_front();
            // With no window named and none active, a gain goes back to the window the focus last
            // left, and a loss does nothing.
            HWND window = focus.window ? focus.window : ActiveWindow();
            if (focus.kind == display::InputEvent::Kind::FocusGained)
                TakeDisplayFocus(window);
            else
                LoseDisplayFocus(window);
            continue;
        }
        MSG candidate = MakeMessage(nullptr, WM_NULL, 0, 0);
        if (!MessageFromInput(queue.input.front(), &candidate)) {
            queue.input.pop_front();
            continue;
        }
        // A refused event stays at the front and blocks those behind it, which keeps input in
        // arrival order even for filtered fetches.
        if (!filter.Accepts(candidate.hwnd, candidate.message)) return false;
        NoteInputTaken(queue.input.front());
        queue.input.pop_front();
        *msg = candidate;
        return true;
    }
    return false;
}

// A paint is never held back: a window that repaints at every fetch paints as fast as its
// paints are processed, and presenting keeps to its own pace (PresentDueWindows).
bool TakePaint(const Filter& filter, MSG* msg) {
    // The filter is given its own window, so only the message range decides here;
    // WindowNeedingPaint applies the window.
    if (!filter.Accepts(filter.window, WM_PAINT)) return false;
    // The update region is left as it is, so the same paint is offered again until BeginPaint or
    // ValidateRect empties it.
    HWND window = WindowNeedingPaint(filter.window);
    if (!window) return false;
    *msg = MakeMessage(window, WM_PAINT, 0, 0);
    return true;
}

// No value means "never", so it loses to any time: 40 and none give 40, 40 and 25 give 25.
std::optional<uint64_t> Earliest(std::optional<uint64_t> a, std::optional<uint64_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

bool TakeTimer(const Filter& filter, MSG* msg) {
    if (!filter.Accepts(filter.window, WM_TIMER)) return false;
    return TakeDueTimer(filter.window, display::Now(), msg);
}

}  // namespace

void SetFetchObserver(FetchObserver observer) { TheQueue().observer = std::move(observer); }

uint64_t FetchCount() { return TheQueue().fetches; }

void DropMessagesOf(HWND window) {
    Queue& queue = TheQueue();
    std::erase_if(queue.posted, [window](const MSG& msg) { return msg.hwnd == window; });
    std::erase_if(queue.input, [window](const display::InputEvent& e) { return e.window == window; });
}

void ResetQueue() { TheQueue() = Queue{}; }

}  // namespace user

using namespace user;

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg || (window && !LookUpWindowOrFail(window))) {
        if (!msg) SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Queue& queue = TheQueue();
    ++queue.fetches;
    if (queue.observer) queue.observer(queue.fetches);

    const Filter filter{window, filterMin, filterMax};
    for (;;) {
        bool presented = PresentDueWindows();
        if (TakePosted(queue, filter, msg)) return msg->message != WM_QUIT;
        if (queue.quitPending) {
            // Cleared so that one request yields one WM_QUIT; a nested loop that receives it has
            // to post it again for the loop outside. The filter is not asked.
            queue.quitPending = false;
            *msg = MakeMessage(nullptr, WM_QUIT, WPARAM(queue.quitCode), 0);
            return FALSE;
        }
        PumpInput(queue);
        if (TakeInput(queue, filter, msg)) return TRUE;
        if (TakePaint(filter, msg) || TakeTimer(filter, msg)) return TRUE;

        display::Backend* backend = display::Current();
        if (!backend) {
            // Nothing can ever arrive: no display, no input, no clock.
            SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
            return -1;
        }
        // Nothing to hand out: wait for input, the next timer, or the refresh that presents
        // what is drawn and not yet shown.
        std::optional<uint64_t> refresh;
        // If drawings were held back, the wait must also end at the next permitted present, or
        // they would stay unseen until some input or timer came. With a timer due at 500 and a
        // present allowed at 416, it ends at 416.
        if (!presented) refresh = display::NextPresentTime();
        backend->Wait(Earliest(NextTimerDue(window), refresh));
    }
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !LookUpWindowOrFail(window)) return FALSE;
    TheQueue().posted.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    Queue& queue = TheQueue();
    queue.quitPending = true;
    queue.quitCode = exitCode;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return 0;
    // The procedure may destroy the window, so `w` must not be used once this call has been made.
    return w->procedure(window, message, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto timerProc = reinterpret_cast<TIMERPROC>(msg->lParam);
        timerProc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
