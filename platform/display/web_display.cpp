// Web display backend.
//
// Serves: the web build (emscripten), where the program runs in a browser page. The page
// gives the module a <canvas> (Module.canvas); the one shown top-level window draws its
// client area there, at the client size. A present hands over the rectangle that changed,
// drawn at the browser's next animation frame (requestAnimationFrame). The next present
// waits until the canvas has taken it, so a continuously repainting program shows one step
// per refresh; but it never waits past the timer the thread last waited for (the deadline
// Wait was given), so timers keep their periods: a frame the canvas has not taken by then
// is merged with the new one. While the page is hidden nothing is drawn and the pace is a
// timer at 60 Hz. Key-down and key-up on the focused
// canvas become virtual-key transitions with auto-repeat and modifiers (the page does not
// scroll on them); the page's own title bar shows the title and small icon through
// Module.onWindowTitle / Module.onWindowIcon, and its close button calls
// Module.starfieldDisplay.requestClose(), which arrives as a close request.
// Where the thread would wait, it yields to the browser (Asyncify) until a key arrives or
// the wait's deadline passes.
// The page reads Module.starfieldDisplay.presented (presents handed over) and .shownFrame
// (the present the canvas shows) to tell which frame it sees.
// Limitations: one canvas, so only the window shown last is drawn; no mouse input; the
// refresh is the browser's.
// Dependencies: emscripten (EM_JS, Asyncify), a browser with canvas 2D.
#include <emscripten.h>

#include <algorithm>
#include <map>
#include <vector>

#include "display/display.h"

// The page side of the backend; everything it keeps lives in Module.starfieldDisplay.
EM_JS(int, web_display_open, (), {
    const canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    const virtualKeys = {
        Escape: 0x1B, Enter: 0x0D, NumpadEnter: 0x0D, Tab: 0x09, Backspace: 0x08, Space: 0x20,
        PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26,
        ArrowRight: 0x27, ArrowDown: 0x28, Insert: 0x2D, Delete: 0x2E, Pause: 0x13,
        ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
        AltLeft: 0x12, AltRight: 0x12, CapsLock: 0x14,
    };
    const virtualKeyOf = (code) => {
        if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
        if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
        const f = /^F([0-9]+)$/.exec(code);
        if (f && +f[1] >= 1 && +f[1] <= 12) return 0x70 + (+f[1] - 1);
        return virtualKeys[code] || 0;
    };
    const display = {
        canvas, context: canvas.getContext('2d', {alpha: false}),
        events: [], held: new Set(), wake: null,
        pixels: 0, width: 0, height: 0, stale: false,
        pending: null, scheduled: false, taken: [],
        presented: 0, shownFrame: 0,
    };
    const push = (event) => {
        display.events.push(event);
        if (display.wake) display.wake();
    };
    // Flags: 1 down, 2 repeat, 4 Alt, 8 Shift, 16 Ctrl, 32 Caps Lock, 64 close request.
    const onKey = (e) => {
        const key = virtualKeyOf(e.code);
        if (!key) return;
        // Browser shortcuts with Ctrl or Meta stay the browser's.
        if (!e.ctrlKey && !e.metaKey) e.preventDefault();
        const down = e.type === 'keydown';
        if (down) display.held.add(key); else display.held.delete(key);
        push([key, (down ? 1 : 0) | (e.repeat ? 2 : 0) | (e.altKey ? 4 : 0) | (e.shiftKey ? 8 : 0) |
                   (e.ctrlKey ? 16 : 0) | (e.getModifierState('CapsLock') ? 32 : 0)]);
    };
    // Keys held when focus leaves would never see their key-up.
    const onBlur = () => {
        for (const key of display.held) push([key, 0]);
        display.held.clear();
    };
    display.draw = (x, y, width, height) => {
        if (!display.pixels || width <= 0 || height <= 0) return;
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, display.pixels, display.width * display.height * 4);
        display.context.putImageData(new ImageData(bytes, display.width, display.height), 0, 0, x, y, width, height);
    };
    const release = () => {
        display.pending = null;
        for (const done of display.taken.slice()) done();
    };
    display.show = () => {
        display.scheduled = false;
        const frame = display.pending;
        if (!frame) return;
        if (display.stale) {
            display.stale = false;
            display.draw(0, 0, display.width, display.height);
        } else {
            display.draw(frame.x, frame.y, frame.width, frame.height);
        }
        display.shownFrame = frame.frame;
        release();
    };
    display.schedule = () => {
        if (document.hidden) {
            setTimeout(() => {
                display.stale = true;
                release();
            }, 1000 / 60);
        } else if (!display.scheduled) {
            display.scheduled = true;
            requestAnimationFrame(display.show);
        }
    };
    const onVisibility = () => {
        if (document.hidden) {
            // No animation frame comes while hidden: what waits for one is let go.
            if (display.pending) {
                display.stale = true;
                release();
            }
            return;
        }
        if (!display.stale) return;
        display.stale = false;
        display.draw(0, 0, display.width, display.height);
    };
    display.requestClose = () => push([0, 64]);
    display.close = () => {
        canvas.removeEventListener('keydown', onKey);
        canvas.removeEventListener('keyup', onKey);
        canvas.removeEventListener('blur', onBlur);
        document.removeEventListener('visibilitychange', onVisibility);
        display.requestClose = () => {};
    };
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('keyup', onKey);
    canvas.addEventListener('blur', onBlur);
    document.addEventListener('visibilitychange', onVisibility);
    Module.starfieldDisplay = display;
    return 1;
});

EM_JS(void, web_display_close, (), { Module.starfieldDisplay.close(); });

EM_JS(void, web_display_work_area, (int* area), {
    HEAP32[area >> 2] = 0;
    HEAP32[(area >> 2) + 1] = 0;
    HEAP32[(area >> 2) + 2] = screen.availWidth || 1024;
    HEAP32[(area >> 2) + 3] = screen.availHeight || 768;
});

EM_JS(void, web_display_size_canvas, (int width, int height), {
    const canvas = Module.starfieldDisplay.canvas;
    canvas.width = width;
    canvas.height = height;
});

EM_JS(void, web_display_show, (int visible), {
    Module.starfieldDisplay.canvas.style.visibility = visible ? 'visible' : 'hidden';
});

EM_JS(void, web_display_set_title, (const char* title), {
    if (Module.onWindowTitle) Module.onWindowTitle(UTF8ToString(title));
});

// argb: 0xAARRGGBB words, rows top to bottom.
EM_JS(void, web_display_set_icon, (const uint32_t* argb, int width, int height), {
    if (!Module.onWindowIcon) return;
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; i++) {
        const p = HEAPU32[(argb >> 2) + i];
        rgba.set([(p >>> 16) & 255, (p >>> 8) & 255, p & 255, p >>> 24], i * 4);
    }
    Module.onWindowIcon(new ImageData(rgba, width, height));
});

// Returns once the canvas has taken the frame handed over before, or after `limit`
// milliseconds (no limit when negative), whichever comes first. A hidden page draws nothing:
// there the frame counts as taken after a refresh's time, and the canvas is brought up to
// date when the page shows again.
EM_ASYNC_JS(void, web_display_wait_for_canvas, (double limit), {
    const display = Module.starfieldDisplay;
    if (!display.pending || limit === 0) return;
    await new Promise((resolve) => {
        const timer = limit > 0 ? setTimeout(done, limit) : 0;
        function done() {
            clearTimeout(timer);
            const waiting = display.taken.indexOf(done);
            if (waiting >= 0) display.taken.splice(waiting, 1);
            resolve();
        }
        display.taken.push(done);
    });
});

// Hands over a frame: the rectangle that changed is drawn at the next animation frame,
// together with what a frame still waiting there changed.
EM_JS(void, web_display_hand_over, (const uint8_t* rgba, int width, int height, int x, int y, int dirtyWidth,
                                    int dirtyHeight), {
    const display = Module.starfieldDisplay;
    display.pixels = rgba;
    display.width = width;
    display.height = height;
    const frame = ++display.presented;
    const before = display.pending;
    if (before && before.width > 0 && before.height > 0 && dirtyWidth > 0 && dirtyHeight > 0) {
        const right = Math.max(x + dirtyWidth, before.x + before.width);
        const bottom = Math.max(y + dirtyHeight, before.y + before.height);
        x = Math.min(x, before.x);
        y = Math.min(y, before.y);
        dirtyWidth = right - x;
        dirtyHeight = bottom - y;
    } else if (before && before.width > 0 && before.height > 0) {
        ({x, y, width: dirtyWidth, height: dirtyHeight} = before);
    }
    display.pending = {frame, x, y, width: dirtyWidth, height: dirtyHeight};
    display.schedule();
});

// Records of two words (virtual key, flags) into `records`; returns how many.
EM_JS(int, web_display_take_input, (int* records, int capacity), {
    const events = Module.starfieldDisplay.events;
    const count = Math.min(events.length, capacity);
    for (let i = 0; i < count; i++) {
        HEAP32[(records >> 2) + 2 * i] = events[i][0];
        HEAP32[(records >> 2) + 2 * i + 1] = events[i][1];
    }
    events.splice(0, count);
    return count;
});

// Returns when input arrives or after `milliseconds` (no limit when negative).
EM_ASYNC_JS(void, web_display_wait, (double milliseconds), {
    const display = Module.starfieldDisplay;
    if (display.events.length) return;
    await new Promise((resolve) => {
        const timer = milliseconds >= 0 ? setTimeout(() => display.wake(), milliseconds) : 0;
        display.wake = () => {
            clearTimeout(timer);
            display.wake = null;
            resolve();
        };
    });
});

namespace display {
namespace {

constexpr int kInputBatch = 64;
constexpr int kDown = 1, kRepeat = 2, kAlt = 4, kShift = 8, kControl = 16, kCapsLock = 32, kClose = 64;

struct WebWindow {
    int32_t width = 0;
    int32_t height = 0;
};

// The part of `next` that differs from `shown`, which is then brought up to date; XRGB
// becomes the canvas's RGBA bytes on the way.
RECT CopyChanged(const gdi::Surface& next, std::vector<uint32_t>& shown) {
    RECT changed{next.width, next.height, 0, 0};
    for (int32_t y = 0; y < next.height; ++y) {
        const uint32_t* source = next.Row(y);
        uint32_t* target = shown.data() + size_t(y) * size_t(next.width);
        for (int32_t x = 0; x < next.width; ++x) {
            uint32_t p = source[x];
            uint32_t rgba = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            if (target[x] == rgba) continue;
            target[x] = rgba;
            changed.left = std::min(changed.left, LONG(x));
            changed.right = std::max(changed.right, LONG(x + 1));
            changed.top = std::min(changed.top, LONG(y));
            changed.bottom = std::max(changed.bottom, LONG(y + 1));
        }
    }
    return changed;
}

class WebBackend final : public Backend {
public:
    ~WebBackend() override { web_display_close(); }

    bool Start() {
        start_ = emscripten_get_now();
        return web_display_open() != 0;
    }

    RECT WorkArea() const override {
        int area[4];
        web_display_work_area(area);
        return RECT{area[0], area[1], area[2], area[3]};
    }

    uint64_t Now() const override { return uint64_t(emscripten_get_now() - start_); }

    bool AddWindow(HWND window, int32_t width, int32_t height, POINT) override {
        windows_[window] = WebWindow{std::max(width, 1), std::max(height, 1)};
        return true;
    }

    void RemoveWindow(HWND window) override {
        windows_.erase(window);
        if (window == shown_) shown_ = nullptr;
    }

    // The canvas belongs to the window shown last.
    void ShowWindow(HWND window, bool visible) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        if (visible && window != shown_) {
            shown_ = window;
            web_display_size_canvas(it->second.width, it->second.height);
            pixels_.assign(size_t(it->second.width) * size_t(it->second.height), 0);
        }
        if (window == shown_) web_display_show(visible);
    }

    void SetTitle(HWND window, const std::string& title) override {
        if (windows_.count(window)) web_display_set_title(title.c_str());
    }

    void SetIcon(HWND window, const user::IconImage* image) override {
        if (!windows_.count(window) || !image || image->argb.empty()) return;
        web_display_set_icon(image->argb.data(), image->width, image->height);
    }

    void Present(HWND window, const gdi::Surface& client) override {
        auto it = windows_.find(window);
        if (window != shown_ || it == windows_.end() || client.width != it->second.width ||
            client.height != it->second.height)
            return;
        // One frame per refresh: wait for the canvas to take the frame before, but never past
        // the timer the thread last waited for; a frame not yet taken by then is merged.
        double limit = -1;
        if (timerDue_) limit = *timerDue_ > Now() ? double(*timerDue_ - Now()) : 0;
        web_display_wait_for_canvas(limit);
        RECT changed = CopyChanged(client, pixels_);
        web_display_hand_over(reinterpret_cast<const uint8_t*>(pixels_.data()), client.width, client.height,
                              changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top);
    }

    void Poll(std::vector<InputEvent>& events) override {
        int records[2 * kInputBatch];
        int count;
        do {
            count = web_display_take_input(records, kInputBatch);
            for (int i = 0; i < count; ++i) {
                int key = records[2 * i], flags = records[2 * i + 1];
                if (!shown_) continue;
                InputEvent input;
                input.window = shown_;
                if (flags & kClose) {
                    input.kind = InputEvent::Kind::Close;
                } else {
                    input.virtualKey = UINT(key);
                    input.down = (flags & kDown) != 0;
                    input.repeat = (flags & kRepeat) != 0;
                    input.alt = (flags & kAlt) != 0;
                    input.shift = (flags & kShift) != 0;
                    input.control = (flags & kControl) != 0;
                    input.capsLock = (flags & kCapsLock) != 0;
                }
                events.push_back(input);
            }
        } while (count == kInputBatch);
    }

    void Wait(std::optional<uint64_t> until) override {
        timerDue_ = until;
        if (!until) {
            web_display_wait(-1);
            return;
        }
        uint64_t now = Now();
        if (*until > now) web_display_wait(double(*until - now));
    }

private:
    std::map<HWND, WebWindow> windows_;
    HWND shown_ = nullptr;
    std::vector<uint32_t> pixels_;  // RGBA bytes of the frame last handed over
    std::optional<uint64_t> timerDue_;  // what the thread last waited for
    double start_ = 0;
};

}  // namespace

std::unique_ptr<Backend> OpenWebBackend() {
    auto backend = std::make_unique<WebBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace display
