// Web display backend.
//
// Serves: the web build (emscripten), where the program runs in a browser page. The page
// gives the module a <canvas> (Module.canvas); the one shown top-level window draws its
// client area there, at the client size. A present converts the changed rectangle to the
// canvas's RGBA bytes and hands over the rows of it that differ from the picture before (a
// present that changes none is not handed over); the browser's next animation frame
// (requestAnimationFrame) draws what changed since the frame before, so presents that come
// faster than frames are merged, never queued. Presents never wait; the window system keeps
// them to one per refresh. While the page is hidden nothing is drawn; the whole picture is
// drawn again when it shows. The canvas is sized on the page to a whole number of device
// pixels per pixel, so the picture stays sharp at any device pixel ratio or zoom. Key-down
// and key-up on the focused canvas become virtual-key transitions with auto-repeat, their
// places on a PC keyboard, the modifiers the event tells and the character the layout types,
// every key of a PC keyboard as on the desktop; only the keys the programs act on are kept
// from the browser, so its own keys (history, address bar, full screen, developer tools,
// Tab to leave the canvas) keep working. The canvas's focus and blur become focus changes. The
// page's own title bar shows the title and small icon through Module.onWindowTitle /
// Module.onWindowIcon, and its close button calls Module.starfieldDisplay.requestClose(),
// which arrives as a close request. Where the thread would wait, it yields to the browser
// (Asyncify) until a key arrives or the wait's deadline passes; a thread that never waits
// yields at its first poll after a refresh interval and goes on after the next animation
// frame's paint, so the page stays responsive and paints each frame on time while the
// program runs free.
// The page reads Module.starfieldDisplay.presented (presents handed over), .shownFrame (the
// present the canvas shows), .shownPicture (the window's paint it shows) and .turns (the times
// the thread went on after giving the page its turn) to tell what it sees.
// Limitations: one canvas, so only the window shown last is drawn; no mouse input; the
// browser tells no refresh rate, so presents are paced at 60 Hz; the keys held when the
// canvas gains the focus are unknown (none are taken as held); a dead key's own character
// is known only where the browser has a keyboard layout map (navigator.keyboard), and
// elsewhere the key after it brings what the browser composed.
// Dependencies: emscripten (EM_JS, Asyncify), a browser with canvas 2D and WebAssembly SIMD
// and bulk memory.
#include <emscripten.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <map>
#include <vector>

#include "display/display.h"

// The page side of the backend; everything it keeps lives in Module.starfieldDisplay. Its
// bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, web_display_open, (), {
    const canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    // Virtual keys by the key's place (KeyboardEvent.code), each with its set-1 scan code;
    // 0x100 marks the extended keys.
    const places = {
        Escape: [0x1B, 0x01], Backquote: [0xC0, 0x29], Minus: [0xBD, 0x0C], Equal: [0xBB, 0x0D],
        Backspace: [0x08, 0x0E], Tab: [0x09, 0x0F], BracketLeft: [0xDB, 0x1A], BracketRight: [0xDD, 0x1B],
        Enter: [0x0D, 0x1C], ControlLeft: [0xA2, 0x1D], Semicolon: [0xBA, 0x27], Quote: [0xDE, 0x28],
        ShiftLeft: [0xA0, 0x2A], Backslash: [0xDC, 0x2B], Comma: [0xBC, 0x33], Period: [0xBE, 0x34],
        Slash: [0xBF, 0x35], ShiftRight: [0xA1, 0x36], AltLeft: [0xA4, 0x38], Space: [0x20, 0x39],
        CapsLock: [0x14, 0x3A], IntlBackslash: [0xE2, 0x56], F11: [0x7A, 0x57], F12: [0x7B, 0x58],
        NumLock: [0x90, 0x145], ScrollLock: [0x91, 0x46], Pause: [0x13, 0x45],
        NumpadMultiply: [0x6A, 0x37], NumpadSubtract: [0x6D, 0x4A], NumpadAdd: [0x6B, 0x4E],
        NumpadEnter: [0x0D, 0x11C], NumpadDivide: [0x6F, 0x135], ControlRight: [0xA3, 0x11D],
        AltRight: [0xA5, 0x138], PrintScreen: [0x2C, 0x137], Home: [0x24, 0x147], ArrowUp: [0x26, 0x148],
        PageUp: [0x21, 0x149], ArrowLeft: [0x25, 0x14B], ArrowRight: [0x27, 0x14D], End: [0x23, 0x14F],
        ArrowDown: [0x28, 0x150], PageDown: [0x22, 0x151], Insert: [0x2D, 0x152], Delete: [0x2E, 0x153],
        MetaLeft: [0x5B, 0x15B], MetaRight: [0x5C, 0x15C], OSLeft: [0x5B, 0x15B], OSRight: [0x5C, 0x15C],
        ContextMenu: [0x5D, 0x15D],
    };
    // The numpad's keys by NumLock, which the page sees in the character they type: a digit
    // (or the decimal sign) with it on, the navigation key without.
    const numpad = {
        Numpad0: [0x60, 0x2D, 0x52], Numpad1: [0x61, 0x23, 0x4F], Numpad2: [0x62, 0x28, 0x50],
        Numpad3: [0x63, 0x22, 0x51], Numpad4: [0x64, 0x25, 0x4B], Numpad5: [0x65, 0x0C, 0x4C],
        Numpad6: [0x66, 0x27, 0x4D], Numpad7: [0x67, 0x24, 0x47], Numpad8: [0x68, 0x26, 0x48],
        Numpad9: [0x69, 0x21, 0x49], NumpadDecimal: [0x6E, 0x2E, 0x53],
    };
    const letterScan = 'QWERTYUIOP....ASDFGHJKL.....ZXCVBNM';
    // [virtual key, scan code with 0x100 for extended], or null for a key a PC has not.
    const keyOf = (e) => {
        const code = e.code;
        if (/^Key[A-Z]$/.test(code)) return [code.charCodeAt(3), 0x10 + letterScan.indexOf(code[3])];
        if (/^Digit[0-9]$/.test(code)) return [code.charCodeAt(5), code[5] === '0' ? 0x0B : 0x01 + +code[5]];
        const f = /^F([0-9]+)$/.exec(code);
        if (f && +f[1] >= 1 && +f[1] <= 10) return [0x70 + (+f[1] - 1), 0x3B + (+f[1] - 1)];
        if (numpad[code]) {
            const [on, off, scan] = numpad[code];
            return [/^[0-9.,]$/.test(e.key) ? on : off, scan];
        }
        return places[code] || null;
    };
    // The keys the programs act on are kept from the browser: Esc, Page Up, Page Down and T
    // (their window procedures), Enter and the arrows (the modal dialog's keyboard interface)
    // and Alt+F4 (the default window procedure closes the window). Every other key, and every
    // chord with Ctrl or Meta, reaches the browser too; the program gets each one either way.
    const programsKeys = new Set([0x1B, 0x21, 0x22, 0x54, 0x0D, 0x25, 0x26, 0x27, 0x28]);
    const programsOwn = (e, virtualKey) => !e.ctrlKey && !e.metaKey &&
        (e.altKey ? virtualKey === 0x73 : programsKeys.has(virtualKey));
    const modifierCode = /^(Shift|Control|Alt)(Left|Right)$/;
    const display = {
        canvas, context: canvas.getContext('2d', {alpha: false}),
        events: [], wake: null, capsLockOn: false, layout: null, deadPending: null,
        pixels: 0, width: 0, height: 0,
        dirty: null, scheduled: false, stale: false, afterFrameThen: null,
        presented: 0, shownFrame: 0, picture: 0, shownPicture: 0, turns: 0,
    };
    // Records: [kind, virtual key, flags, character]; kinds as InputEvent::Kind, flags as
    // kDown and the rest in web_display.cpp.
    const kModifiersKnown = 4, kShift = 8, kControl = 16, kAlt = 32, kWin = 64, kCapsLock = 128, kDead = 256;
    const push = (record) => {
        display.events.push(record);
        if (display.wake) display.wake();
    };
    // The layout's map of places to characters, where the browser has one: it tells what a
    // dead key types, which its key events do not ("Dead").
    const readLayout = () => {
        if (!navigator.keyboard || !navigator.keyboard.getLayoutMap) return;
        navigator.keyboard.getLayoutMap().then((map) => { display.layout = map; }, () => {});
    };
    // Combining marks and the spacing forms of the dead keys that type them.
    const spacingOfMark = {
        '\u0300': '`', '\u0301': '\u00B4', '\u0302': '^', '\u0303': '~', '\u0304': '\u00AF',
        '\u0306': '\u02D8', '\u0307': '\u02D9', '\u0308': '\u00A8', '\u030A': '\u02DA',
        '\u030B': '\u02DD', '\u030C': '\u02C7', '\u0327': '\u00B8', '\u0328': '\u02DB',
    };
    // [character, dead] a key-down types: a one-character key is that character, as the
    // layout gives it with Ctrl left aside; "Dead" is a dead key, its character the spacing
    // form. The browser hands the next key what the two composed ("é" after "´"); the
    // runtime composes them itself, so that key gives its own letter ("e") where the
    // composition is the dead key's.
    const typed = (e) => {
        if (e.type !== 'keydown') return [0, false];
        if (e.key === 'Dead') {
            const mapped = display.layout ? display.layout.get(e.code) : undefined;
            const spacing = mapped && [...mapped].length === 1 ? spacingOfMark[mapped] || mapped : '';
            display.deadPending = spacing || null;
            return [spacing ? spacing.codePointAt(0) : 0, true];
        }
        if ([...e.key].length !== 1) return [0, false];
        let character = e.key;
        if (display.deadPending) {
            const [letter, mark, ...more] = [...character.normalize('NFD')];
            if (mark && !more.length && spacingOfMark[mark] === display.deadPending) character = letter;
            display.deadPending = null;
        }
        return [character.codePointAt(0), false];
    };
    const onKey = (e) => {
        const key = keyOf(e);
        if (!key) return;
        if (programsOwn(e, key[0])) e.preventDefault();
        display.capsLockOn = e.getModifierState('CapsLock');
        // The event tells the modifiers held; a modifier's own event tells them after it,
        // so it leaves the runtime's own.
        const modifiers = modifierCode.test(e.code) ? 0 : kModifiersKnown |
            (e.shiftKey ? kShift : 0) | (e.ctrlKey ? kControl : 0) | (e.altKey ? kAlt : 0) |
            (e.metaKey ? kWin : 0) | (display.capsLockOn ? kCapsLock : 0);
        const [character, dead] = typed(e);
        push([0, key[0], (e.type === 'keydown' ? 1 : 0) | (e.repeat ? 2 : 0) | modifiers | (dead ? kDead : 0) |
              (key[1] << 16), character]);
    };
    // The layout may have changed while the focus was elsewhere.
    const onFocus = () => {
        readLayout();
        push([2, 0, display.capsLockOn ? 1 : 0, 0]);
    };
    const onBlur = () => {
        display.deadPending = null;
        push([3, 0, 0, 0]);
    };
    display.draw = (x, y, width, height) => {
        if (!display.pixels || width <= 0 || height <= 0) return;
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, display.pixels, display.width * display.height * 4);
        display.context.putImageData(new ImageData(bytes, display.width, display.height), 0, 0, x, y, width, height);
    };
    display.show = () => {
        display.scheduled = false;
        const dirty = display.dirty;
        if (!dirty) return;
        display.dirty = null;
        if (document.hidden) {
            display.stale = true;
            return;
        }
        display.draw(dirty.x, dirty.y, dirty.right - dirty.x, dirty.bottom - dirty.y);
        display.shownFrame = dirty.frame;
        display.shownPicture = dirty.picture;
    };
    display.schedule = () => {
        // No animation frame comes while the page is hidden; showing it draws everything.
        if (document.hidden) {
            display.dirty = null;
            display.stale = true;
        } else if (!display.scheduled) {
            display.scheduled = true;
            requestAnimationFrame(display.show);
        }
    };
    const onVisibility = () => {
        if (document.hidden || !display.stale) return;
        display.stale = false;
        display.draw(0, 0, display.width, display.height);
        display.shownFrame = display.presented;
        display.shownPicture = display.picture;
    };
    // The canvas's box on the page: a whole number of device pixels per pixel, the device
    // pixel ratio rounded (at least one), fewer where that would not fit the page's width.
    // Only a canvas wider than the page itself is shown smaller than one device pixel per
    // pixel; either way the browser scales it by nearest neighbour (page.css), never smoothed.
    display.fit = () => {
        const width = canvas.width, height = canvas.height;
        if (!width || !height) return;
        const ratio = window.devicePixelRatio || 1;
        const left = Math.max(0, canvas.getBoundingClientRect().left + window.scrollX);
        const room = Math.max(1, document.documentElement.clientWidth - 2 * left);
        const scale = Math.min(Math.max(1, Math.round(ratio)), Math.floor(room * ratio / width));
        const cssWidth = scale >= 1 ? scale * width / ratio : room;
        canvas.style.width = `${cssWidth}px`;
        canvas.style.height = `${cssWidth * height / width}px`;
    };
    // A zoom resizes the viewport; a move to a screen of another ratio may not.
    let ratioQuery = null;
    const onRatio = () => {
        if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
        ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
        ratioQuery.addEventListener('change', onRatio);
        display.fit();
    };
    // `then` runs in the first task after the next animation frame's paint: a message posted
    // from inside the frame, which no timer clamping delays.
    const afterFrame = new MessageChannel();
    afterFrame.port1.onmessage = () => {
        const then = display.afterFrameThen;
        display.afterFrameThen = null;
        if (then) then();
    };
    display.afterPaint = (then) => {
        display.afterFrameThen = then;
        requestAnimationFrame(() => afterFrame.port2.postMessage(0));
    };
    display.requestClose = () => push([1, 0, 0, 0]);
    display.close = () => {
        canvas.removeEventListener('keydown', onKey);
        canvas.removeEventListener('keyup', onKey);
        canvas.removeEventListener('focus', onFocus);
        canvas.removeEventListener('blur', onBlur);
        document.removeEventListener('visibilitychange', onVisibility);
        window.removeEventListener('resize', display.fit);
        if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
        display.requestClose = () => {};
        afterFrame.port1.close();
    };
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('keyup', onKey);
    canvas.addEventListener('focus', onFocus);
    canvas.addEventListener('blur', onBlur);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('resize', display.fit);
    onRatio();
    Module.starfieldDisplay = display;
    // The page may have focused the canvas before the program opened its display.
    if (document.activeElement === canvas) onFocus();
    else readLayout();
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
    Module.starfieldDisplay.fit();
});

EM_JS(void, web_display_show, (int visible), {
    Module.starfieldDisplay.canvas.style.visibility = visible ? 'visible' : 'hidden';
});

EM_JS(void, web_display_set_title, (const char* title), {
    if (Module.onWindowTitle) Module.onWindowTitle(UTF8ToString(title));
});

// rgba: R, G, B, A bytes, rows top to bottom.
EM_JS(void, web_display_set_icon, (const uint8_t* rgba, int width, int height), {
    if (Module.onWindowIcon)
        Module.onWindowIcon(new ImageData(new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4)), width, height));
});

// Hands over a present: `rgba` holds the whole picture, of which the rectangle changed. It
// is drawn at the next animation frame, with what presents before it changed since then.
EM_JS(void, web_display_hand_over, (const uint8_t* rgba, int width, int height, int left, int top, int right,
                                    int bottom, double picture), {
    const display = Module.starfieldDisplay;
    display.pixels = rgba;
    display.width = width;
    display.height = height;
    const frame = ++display.presented;
    const before = display.dirty;
    display.picture = picture;
    display.dirty = before ? {frame, picture, x: Math.min(left, before.x), y: Math.min(top, before.y),
                              right: Math.max(right, before.right), bottom: Math.max(bottom, before.bottom)}
                           : {frame, picture, x: left, y: top, right, bottom};
    display.schedule();
});

// Records of four words (kind, virtual key, flags, character) into `records`; returns how
// many.
EM_JS(int, web_display_take_input, (int* records, int capacity), {
    const events = Module.starfieldDisplay.events;
    const count = Math.min(events.length, capacity);
    for (let i = 0; i < count; i++)
        for (let j = 0; j < 4; j++) HEAP32[(records >> 2) + 4 * i + j] = events[i][j];
    events.splice(0, count);
    return count;
});

// Lets the page run through its next animation frame: the browser handles input, draws the
// last present and paints, and the thread goes on in the task after the paint. Going on
// inside the animation frame would hold its paint back by the thread's whole turn, and a
// present made in that turn would miss the frame it was made for. A hidden page gets no
// animation frames, so it gets a turn of the event loop instead.
EM_ASYNC_JS(void, web_display_yield, (), {
    await new Promise((resolve) => document.hidden ? setTimeout(resolve, 0) : Module.starfieldDisplay.afterPaint(resolve));
    Module.starfieldDisplay.turns++;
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
    display.turns++;
});
// clang-format on

namespace display {
namespace {

constexpr int kInputBatch = 64;
// Flags of a key record: down, repeat, the modifiers the event told (when kModifiersKnown),
// a dead key, and the scan code from bit 16 (with 0x100 for an extended key). Of a focus
// record, kDown means Caps Lock is on.
constexpr int kDown = 1, kRepeat = 2, kModifiersKnown = 4, kShift = 8, kControl = 16, kAlt = 32, kWin = 64,
              kCapsLock = 128, kDead = 256;
constexpr int kRecordWords = 4;
constexpr uint32_t kRefreshHz = 60;

uint32_t ToCanvasBytes(uint32_t p) {
    return 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// XRGB words become the canvas's R, G, B, A bytes over those of the picture before, four
// pixels to a vector; true when any of them differ. A present of the whole client area
// converts every pixel of it.
__attribute__((target("simd128"))) bool ToCanvasBytes(const uint32_t* from, uint32_t* to, size_t count) {
    const v128_t opaque = wasm_i32x4_splat(int32_t(0xFF000000u));
    v128_t differ = wasm_i32x4_splat(0);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        v128_t words = wasm_v128_load(from + i);
        v128_t bytes = wasm_v128_or(
            wasm_i8x16_shuffle(words, words, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15), opaque);
        differ = wasm_v128_or(differ, wasm_v128_xor(bytes, wasm_v128_load(to + i)));
        wasm_v128_store(to + i, bytes);
    }
    bool changed = wasm_v128_any_true(differ);
    for (; i < count; ++i) {
        uint32_t bytes = ToCanvasBytes(from[i]);
        changed |= bytes != to[i];
        to[i] = bytes;
    }
    return changed;
}

struct WebWindow {
    int32_t width = 0;
    int32_t height = 0;
};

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

    uint32_t RefreshRate() const override { return kRefreshHz; }

    bool AddWindow(HWND window, int32_t width, int32_t height, POINT, const RECT&) override {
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
            pixels_.assign(size_t(it->second.width) * size_t(it->second.height), 0xFF000000u);
            canvasHandedOver_ = false;
        }
        if (window == shown_) web_display_show(visible);
    }

    void SetTitle(HWND window, const std::string& title) override {
        if (windows_.count(window)) web_display_set_title(title.c_str());
    }

    void SetIcon(HWND window, const IconImage* image) override {
        if (!windows_.count(window) || !image || image->argb.empty()) return;
        std::vector<uint8_t> rgba;
        rgba.reserve(image->argb.size() * 4);
        for (uint32_t p : image->argb)
            rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        web_display_set_icon(rgba.data(), image->width, image->height);
    }

    void Present(HWND window, const gdi::Surface& client, const RECT& changed, uint64_t picture) override {
        auto it = windows_.find(window);
        if (window != shown_ || it == windows_.end() || client.width != it->second.width ||
            client.height != it->second.height)
            return;
        RECT rect{std::max<LONG>(changed.left, 0), std::max<LONG>(changed.top, 0),
                  std::min<LONG>(changed.right, client.width), std::min<LONG>(changed.bottom, client.height)};
        if (rect.left >= rect.right || rect.top >= rect.bottom) return;
        // Only the rows that differ from the picture handed over before are drawn, and a present
        // that changes none is not handed over: its canvas would look the same.
        LONG top = rect.bottom, bottom = rect.top;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            if (ToCanvasBytes(client.Row(y) + rect.left,
                              pixels_.data() + size_t(y) * size_t(client.width) + rect.left,
                              size_t(rect.right - rect.left))) {
                top = std::min(top, y);
                bottom = y + 1;
            }
        }
        // The first present after the canvas is sized is handed over whatever it holds.
        if (!canvasHandedOver_) {
            top = rect.top;
            bottom = rect.bottom;
        } else if (top >= bottom) {
            return;
        }
        canvasHandedOver_ = true;
        web_display_hand_over(reinterpret_cast<const uint8_t*>(pixels_.data()), client.width, client.height,
                              rect.left, top, rect.right, bottom, double(picture));
    }

    // A program that never waits still gives the page its turn once per animation frame.
    void Poll(std::vector<InputEvent>& events) override {
        double now = emscripten_get_now();
        if (now - lastTurn_ >= 1000.0 / kRefreshHz) {
            web_display_yield();
            lastTurn_ = emscripten_get_now();
        }
        int records[kRecordWords * kInputBatch];
        int count;
        do {
            count = web_display_take_input(records, kInputBatch);
            for (int i = 0; i < count; ++i) {
                const int* record = records + kRecordWords * i;
                if (!shown_) continue;
                InputEvent input;
                input.kind = InputEvent::Kind(record[0]);
                input.window = shown_;
                if (input.kind == InputEvent::Kind::Key) {
                    int flags = record[2];
                    input.virtualKey = UINT(record[1]);
                    input.down = (flags & kDown) != 0;
                    input.repeat = (flags & kRepeat) != 0;
                    input.scanCode = BYTE(flags >> 16);
                    input.extended = ((flags >> 16) & 0x100) != 0;
                    input.character = char32_t(record[3]);
                    input.dead = (flags & kDead) != 0;
                    if (flags & kModifiersKnown)
                        input.server = ServerModifiers{(flags & kShift) != 0, (flags & kControl) != 0,
                                                       (flags & kAlt) != 0, (flags & kWin) != 0,
                                                       (flags & kCapsLock) != 0};
                } else if (input.kind == InputEvent::Kind::FocusGained) {
                    input.capsLockOn = (record[2] & kDown) != 0;
                }
                events.push_back(input);
            }
        } while (count == kInputBatch);
    }

    void Wait(std::optional<uint64_t> until) override {
        uint64_t now = Now();
        if (until && *until <= now) return;
        web_display_wait(until ? double(*until - now) : -1);
        lastTurn_ = emscripten_get_now();
    }

private:
    std::map<HWND, WebWindow> windows_;
    HWND shown_ = nullptr;
    std::vector<uint32_t> pixels_;   // RGBA bytes of the shown window's last picture
    bool canvasHandedOver_ = false;  // since the canvas was sized for the shown window
    double start_ = 0;
    double lastTurn_ = 0;  // when the page last had its turn
};

}  // namespace

std::unique_ptr<Backend> OpenWebBackend() {
    auto backend = std::make_unique<WebBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace display
