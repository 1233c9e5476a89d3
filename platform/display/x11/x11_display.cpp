// SDL2 display backend.
//
// Serves: real runs on a desktop: X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY), or the
// driver SDL_VIDEODRIVER names; without either there is no display. Each
// top-level window is an SDL window of exactly the client size, not resizable, its frame
// (the window manager's, or none) centred where the window system puts its frame; the
// title and icon follow the window's. On X11 keys and focus come from the X server's own
// events (x11_keys.cpp): every transition with the server's modifiers, focus changes with
// the keys held then; elsewhere from SDL's key events. The frame's close button is a close
// request. Pictures go out, on X11, through an image of the backend's own in the window's
// format (x11_framebuffer.cpp: shared memory, any true-colour depth the server offers),
// elsewhere through SDL's window surface (on Wayland SDL's only kind, a texture): only the
// rows of the changed rectangle that differ from what the screen has, nothing while
// minimised or hidden, and the whole picture again when the window is uncovered or
// restored. Presents never wait; the window system paces them, at the refresh rate RANDR
// tells as it changes (x11_refresh_rate.cpp). A screen whose format has no conversion ends
// the program with one line on stderr, exit 1.
// On X11 it also asks the window manager for no minimise or maximise buttons; X errors are
// sorted in x11_errors.cpp (a lost connection ends the process with one line, exit 1).
// Limitations: no mouse input, no resizing, one refresh rate for all windows.
// Dependencies: SDL2; Xlib, MIT-SHM and RANDR for the pictures, the window-manager hints,
// frame extents, keys and error handlers.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "display/display.h"
#include "x11_errors.h"
#include "x11_framebuffer.h"
#include "x11_keys.h"
#include "x11_refresh_rate.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

// One line with SDL's own reason, exit code 1: the window system has no error of its own
// that would tell the user what to change.
[[noreturn]] void ExitWithSdlReason(const char* what) {
    std::fprintf(stderr, "starfield: %s: %s\n", what, SDL_GetError());
    ExitProcess(1);
}

// On X11, SDL opens an input method at start-up, and libX11 then parses the locale's whole
// Compose table: most of the start-up's work, for text input the window system never takes.
// Its keys come from key codes alone.
void SkipComposeTable() {
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::strcmp(driver, "x11") == 0) setenv("XCOMPOSEFILE", "/dev/null", 1);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

// _MOTIF_WM_HINTS: move and close only; border, title and window menu.
void AskForCloseButtonOnly(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Info(window, &info)) return;
    struct MotifHints {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    };
    constexpr unsigned long kFunctionsAndDecorations = 1 | 2;
    constexpr unsigned long kMove = 4, kClose = 32;
    constexpr unsigned long kBorder = 2, kTitle = 8, kMenu = 16;
    MotifHints hints{kFunctionsAndDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    Display* x = info.info.x11.display;
    Atom property = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    XChangeProperty(x, info.info.x11.window, property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);
    XFlush(x);
}

// Left, right, top and bottom of the window manager's frame; all 0 without one.
struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
};

// _NET_FRAME_EXTENTS, set by the window manager before it maps the window.
FrameExtents FrameExtentsOf(SDL_Window* window) {
    FrameExtents extents;
    SDL_SysWMinfo info;
    if (X11Info(window, &info)) {
        Display* x = info.info.x11.display;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        Atom property = XInternAtom(x, "_NET_FRAME_EXTENTS", True);
        if (property != None &&
            XGetWindowProperty(x, info.info.x11.window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32 && count == 4) {
            const long* values = reinterpret_cast<const long*>(data);
            extents = FrameExtents{values[0], values[1], values[2], values[3]};
        }
        if (data) XFree(data);
        return extents;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0)
        extents = FrameExtents{left, right, top, bottom};
    return extents;
}

// The toolkit's keys, where the X server's own are not at hand (Wayland): the virtual key,
// and for the numpad's keys (whose virtual keys follow NumLock) their place.
struct ToolkitKey {
    UINT virtualKey = 0;
    BYTE scanCode = 0;  // 0: the virtual key's usual place
    bool extended = false;
};

struct KeypadKey {
    SDL_Keycode key;
    UINT withNumLock, without;
    BYTE scanCode;
};
constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT, 0x52},      {SDLK_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},
    {SDLK_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},    {SDLK_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},
    {SDLK_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},    {SDLK_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},
    {SDLK_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},   {SDLK_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},
    {SDLK_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},      {SDLK_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},
    {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53},
};

struct Mapped {
    SDL_Keycode key;
    UINT virtualKey;
};
constexpr Mapped kToolkitKeys[] = {
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_LSHIFT, VK_LSHIFT},
    {SDLK_RSHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},
    {SDLK_LALT, VK_LMENU},
    {SDLK_RALT, VK_RMENU},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_LESS, VK_OEM_102},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
};

ToolkitKey ToolkitKeyOf(SDL_Keycode key, bool numLockOn) {
    if (key >= SDLK_a && key <= SDLK_z) return {UINT('A' + (key - SDLK_a))};
    if (key >= SDLK_0 && key <= SDLK_9) return {UINT('0' + (key - SDLK_0))};
    if (key >= SDLK_F1 && key <= SDLK_F12) return {UINT(VK_F1 + (key - SDLK_F1))};
    if (key == SDLK_KP_ENTER) return {VK_RETURN, 0x1C, true};
    for (const KeypadKey& k : kKeypad)
        if (k.key == key) return {numLockOn ? k.withNumLock : k.without, k.scanCode, false};
    for (const Mapped& m : kToolkitKeys)
        if (m.key == key) return {m.virtualKey};
    return {};
}

struct SdlWindow {
    SDL_Window* window = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    POINT frameCentre{};                            // of the window system's frame, on the screen
    bool placed = false;                            // moved to its place with the real frame, once shown
    const gdi::Surface* client = nullptr;           // the window system's pixels, from the last present
    SDL_Surface* shown = nullptr;                   // the window surface that holds what the screen has
    std::unique_ptr<x11::Framebuffer> framebuffer;  // on X11, in place of the window surface
    bool wholeDue = false;                          // the screen lacks part of the last picture
    ::Window xWindow = 0;                           // on X11
};

bool SamePixels(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
           surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

class SdlBackend final : public Backend {
public:
    // No SDL_Quit: it would unload the X libraries with their caches still allocated, and
    // the process ends right after closing its windows anyway.
    ~SdlBackend() override {
        SDL_DelEventWatch(TakeKeysHeldAtFocus, this);
        for (auto& [handle, w] : windows_) SDL_DestroyWindow(w.window);
    }

    bool Start() {
        // Only a desktop counts as a display: X11 or Wayland, unless SDL_VIDEODRIVER says
        // otherwise. SDL would settle for its offscreen driver, where nobody sees a window.
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (!requested) {
            if (std::getenv("WAYLAND_DISPLAY"))
                ;
            else if (std::getenv("DISPLAY"))
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            else
                return false;
        }
        if (std::getenv("DISPLAY") && (!requested || std::strcmp(requested, "x11") == 0))
            x11::PreferTrueColour();
        SkipComposeTable();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A driver the user forced is the one thing to report; SDL knows why it failed.
        if (SDL_Init(SDL_INIT_VIDEO) != 0 && requested)
            ExitWithSdlReason("the video driver SDL_VIDEODRIVER names cannot start");
        if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetNumVideoDisplays() < 1) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!requested && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
            return false;
        if (std::strcmp(driver, "x11") == 0) x11::SortErrors();
        SDL_AddEventWatch(TakeKeysHeldAtFocus, this);
        SDL_DisplayMode mode;
        rate_ = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                    ? uint32_t(mode.refresh_rate)
                    : 60;
        start_ = Clock::now();
        return true;
    }

    RECT WorkArea() const override {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
            usable = SDL_Rect{0, 0, 1024, 768};
        return RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    }

    uint64_t Now() const override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }

    uint32_t RefreshRate() const override { return rate_; }

    bool AddWindow(HWND handle, int32_t width, int32_t height, POINT, const RECT& frame) override {
        SdlWindow w;
        w.width = std::max(width, 1);
        w.height = std::max(height, 1);
        w.frameCentre = POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        // Until a window manager tells its frame, the client area takes the frame's place.
        POINT origin = ClientOriginIn(w, FrameExtents{});
        w.window = SDL_CreateWindow("", origin.x, origin.y, w.width, w.height, SDL_WINDOW_HIDDEN);
        if (!w.window) ExitWithSdlReason("the display cannot make the window");
        AskForCloseButtonOnly(w.window);
        SDL_SysWMinfo info;
        if (X11Info(w.window, &info)) {
            x11::OwnWindow(info.info.x11.window);
            w.xWindow = info.info.x11.window;
            if (!x_) {
                x_ = info.info.x11.display;
                keys_ = std::make_unique<X11Keys>(x_);
                refreshRate_ = std::make_unique<x11::RefreshRateWatch>(x_);
                if (refreshRate_->Rate()) rate_ = refreshRate_->Rate();
                SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            }
            std::string why;
            w.framebuffer = x11::Framebuffer::Create(x_, w.xWindow, w.width, w.height, why);
            if (!w.framebuffer) {
                std::fprintf(stderr, "starfield: the screen cannot show the picture: %s\n", why.c_str());
                ExitProcess(1);
            }
        }
        windows_[handle] = std::move(w);
        return true;
    }

    void RemoveWindow(HWND handle) override {
        auto it = windows_.find(handle);
        if (it == windows_.end()) return;
        if (it->second.xWindow) x11::DisownWindow(it->second.xWindow);
        SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    void ShowWindow(HWND handle, bool visible) override {
        SdlWindow* w = Find(handle);
        if (!w) return;
        if (!visible) {
            SDL_HideWindow(w->window);
            return;
        }
        SDL_ShowWindow(w->window);
        w->wholeDue = true;
        if (!w->placed) Place(*w);
    }

    void SetTitle(HWND handle, const std::string& title) override {
        if (SdlWindow* w = Find(handle)) SDL_SetWindowTitle(w->window, title.c_str());
    }

    void SetIcon(HWND handle, const IconImage* image) override {
        SdlWindow* w = Find(handle);
        if (!w || !image || image->argb.empty()) return;
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->argb.data()), image->width,
                                               image->height, 32, image->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!icon) return;
        SDL_SetWindowIcon(w->window, icon);
        SDL_FreeSurface(icon);
    }

    void Present(HWND handle, const gdi::Surface& client, const RECT& changed, uint64_t) override {
        SdlWindow* w = Find(handle);
        if (!w) return;
        w->client = &client;
        Show(*w, w->wholeDue ? client.Bounds() : changed);
    }

    // One pump: each SDL_PollEvent would pump again, and every pump reads the connection.
    void Poll(std::vector<InputEvent>& events) override {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (event.type == SDL_SYSWMEVENT) {
                if (event.syswm.msg->subsystem == SDL_SYSWM_X11 && keys_) {
                    TakeXEvent(event.syswm.msg->msg.x11.event);
                    TakeX11Event(event.syswm.msg->msg.x11.event, events);
                }
            } else if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && !keys_) {
                InputEvent input;
                // Keys before SDL takes the focus in (it waits a little for that) come
                // without a window: they go to the active one.
                input.window = event.key.windowID ? HandleOf(event.key.windowID) : nullptr;
                ToolkitKey key = ToolkitKeyOf(event.key.keysym.sym, (event.key.keysym.mod & KMOD_NUM) != 0);
                input.virtualKey = key.virtualKey;
                input.scanCode = key.scanCode;
                input.extended = key.extended;
                input.down = event.type == SDL_KEYDOWN;
                input.repeat = event.key.repeat != 0;
                if ((input.window || !event.key.windowID) && input.virtualKey) events.push_back(input);
            } else if (event.type == SDL_WINDOWEVENT) {
                HWND handle = HandleOf(event.window.windowID);
                if (!handle) continue;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: {
                        // The screen lost the picture; the window system need not repaint.
                        SdlWindow& w = windows_[handle];
                        w.wholeDue = true;
                        if (w.client) Show(w, w.client->Bounds());
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_GAINED: {
                        if (keys_) break;
                        InputEvent input = keysAtFocus_;
                        input.window = handle;
                        events.push_back(input);
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_CLOSE: {
                        if (keys_ && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) break;
                        InputEvent input;
                        input.kind = event.window.event == SDL_WINDOWEVENT_CLOSE
                                         ? InputEvent::Kind::Close
                                         : InputEvent::Kind::FocusLost;
                        input.window = handle;
                        events.push_back(input);
                        break;
                    }
                }
            }
        }
    }

    void Wait(std::optional<uint64_t> until) override {
        if (x_) {
            WaitOnX(until);
            return;
        }
        if (!until) {
            SDL_WaitEvent(nullptr);
            return;
        }
        uint64_t now = Now();
        if (*until > now) SDL_WaitEventTimeout(nullptr, int(std::min<uint64_t>(*until - now, INT32_MAX)));
    }

private:
    // The end of a framebuffer's put, or a change of the screen's mode.
    void TakeXEvent(XEvent& event) {
        if (refreshRate_ && refreshRate_->Changed(event)) {
            rate_ = refreshRate_->Rate() ? refreshRate_->Rate() : 60;
            return;
        }
        for (auto& [handle, w] : windows_)
            if (w.framebuffer && w.framebuffer->Completed(event)) return;
    }

    // The server's own key and focus events, in the order it sent them. A focus change
    // made by a keyboard grab (the window manager's Alt+Tab) is not one yet; the keys held
    // when the focus comes in arrive in the KeymapNotify that follows its FocusIn.
    void TakeX11Event(const XEvent& event, std::vector<InputEvent>& events) {
        auto real = [](const XFocusChangeEvent& focus) {
            return focus.mode != NotifyGrab && focus.mode != NotifyUngrab && focus.detail != NotifyInferior &&
                   focus.detail != NotifyPointer;
        };
        switch (event.type) {
            case KeyPress:
            case KeyRelease:
                if (HWND handle = HandleOfX(event.xkey.window)) keys_->KeyEvents(event.xkey, handle, events);
                break;
            case FocusIn:
                if (real(event.xfocus)) focusComing_ = HandleOfX(event.xfocus.window);
                break;
            case KeymapNotify:
                if (focusComing_) {
                    InputEvent input = keys_->FocusGained(event.xkeymap);
                    input.window = focusComing_;
                    events.push_back(input);
                    focusComing_ = nullptr;
                }
                break;
            case FocusOut:
                if (HWND handle = HandleOfX(event.xfocus.window); handle && real(event.xfocus)) {
                    if (focusComing_ == handle) focusComing_ = nullptr;
                    InputEvent input;
                    input.kind = InputEvent::Kind::FocusLost;
                    input.window = handle;
                    events.push_back(input);
                }
                break;
            default: {
                XEvent change = event;
                keys_->TakeLayoutChange(change);
            }
        }
    }

    HWND HandleOfX(::Window window) const {
        for (const auto& [handle, w] : windows_)
            if (w.xWindow == window) return handle;
        return nullptr;
    }

    // Poll has just taken everything SDL and Xlib had, so only the connection can bring
    // more: one blocking poll until the exact deadline, where SDL's own wait would pump
    // again and wake on whole milliseconds.
    void WaitOnX(std::optional<uint64_t> until) {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(x_, QueuedAlready)) return;
        XFlush(x_);
        timespec left{};
        if (until) {
            auto deadline = start_ + std::chrono::milliseconds(*until);
            auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (wait <= 0) return;
            left = timespec{time_t(wait / 1000000000), long(wait % 1000000000)};
        }
        pollfd connection{ConnectionNumber(x_), POLLIN, 0};
        ppoll(&connection, 1, until ? &left : nullptr, nullptr);
    }

    static POINT ClientOriginIn(const SdlWindow& w, const FrameExtents& e) {
        return POINT{LONG(w.frameCentre.x - (e.left + w.width + e.right) / 2 + e.left),
                     LONG(w.frameCentre.y - (e.top + w.height + e.bottom) / 2 + e.top)};
    }

    // With a window manager the whole frame takes the window system's frame's place. The
    // frame is known once the window is mapped; the manager puts the frame's corner where
    // the window is moved to.
    static void Place(SdlWindow& w) {
        w.placed = true;
        FrameExtents extents = FrameExtentsOf(w.window);
        if (!extents.left && !extents.right && !extents.top && !extents.bottom) return;
        POINT origin = ClientOriginIn(w, extents);
        SDL_SysWMinfo info;
        if (X11Info(w.window, &info)) {
            XMoveWindow(info.info.x11.display, info.info.x11.window, int(origin.x - extents.left),
                        int(origin.y - extents.top));
            XFlush(info.info.x11.display);
        } else {
            SDL_SetWindowPosition(w.window, int(origin.x), int(origin.y));
        }
    }

    // Copies the rows of the rectangle that differ from the window surface and puts them
    // on the screen; nothing while the window cannot be seen.
    static void Show(SdlWindow& w, RECT rect) {
        const gdi::Surface& client = *w.client;
        if (SDL_GetWindowFlags(w.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
            w.wholeDue = true;
            return;
        }
        if (w.framebuffer) {
            w.framebuffer->Present(client, rect, w.wholeDue);
            w.wholeDue = false;
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(w.window);
        if (!surface) return;
        bool whole = w.wholeDue || surface != w.shown;
        if (whole) rect = client.Bounds();
        rect.right = std::min<LONG>({rect.right, client.width, surface->w});
        rect.bottom = std::min<LONG>({rect.bottom, client.height, surface->h});
        if (rect.left >= rect.right || rect.top >= rect.bottom) return;
        size_t rowBytes = size_t(rect.right - rect.left) * 4;
        LONG first = rect.bottom, last = rect.top;
        if (SamePixels(surface)) {
            for (LONG y = rect.top; y < rect.bottom; ++y) {
                const uint32_t* from = client.Row(y) + rect.left;
                auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                       size_t(y) * size_t(surface->pitch)) +
                           rect.left;
                if (!whole && std::memcmp(from, to, rowBytes) == 0) continue;
                std::memcpy(to, from, rowBytes);
                first = std::min(first, y);
                last = y + 1;
            }
        } else {
            SDL_ConvertPixels(rect.right - rect.left, rect.bottom - rect.top, SDL_PIXELFORMAT_RGB888,
                              client.Row(rect.top) + rect.left, client.width * 4, surface->format->format,
                              static_cast<uint8_t*>(surface->pixels) +
                                  size_t(rect.top) * size_t(surface->pitch) +
                                  size_t(rect.left) * surface->format->BytesPerPixel,
                              surface->pitch);
            first = rect.top;
            last = rect.bottom;
        }
        w.shown = surface;
        w.wholeDue = false;
        if (first >= last) return;
        SDL_Rect changed{int(rect.left), int(first), int(rect.right - rect.left), int(last - first)};
        SDL_UpdateWindowSurfaceRects(w.window, &changed, 1);
    }

    // Runs as SDL queues the event, so the keys held are those of that moment, not of a
    // later poll that may have seen keys queued after it.
    static int TakeKeysHeldAtFocus(void* backend, SDL_Event* event) {
        if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_FOCUS_GAINED) return 0;
        InputEvent& input = static_cast<SdlBackend*>(backend)->keysAtFocus_;
        input = InputEvent{};
        input.kind = InputEvent::Kind::FocusGained;
        int count = 0;
        const Uint8* pressed = SDL_GetKeyboardState(&count);
        for (int code = 0; code < count; ++code)
            if (pressed[code])
                if (UINT key = ToolkitKeyOf(SDL_GetKeyFromScancode(SDL_Scancode(code)), true).virtualKey)
                    input.held.set(key);
        input.capsLockOn = (SDL_GetModState() & KMOD_CAPS) != 0;
        return 0;
    }

    SdlWindow* Find(HWND handle) {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : &it->second;
    }

    HWND HandleOf(Uint32 windowId) const {
        SDL_Window* window = SDL_GetWindowFromID(windowId);
        for (const auto& [handle, w] : windows_)
            if (w.window == window) return handle;
        return nullptr;
    }

    std::map<HWND, SdlWindow> windows_;
    InputEvent keysAtFocus_;  // of the last focus gained
    Clock::time_point start_;
    uint32_t rate_ = 60;
    Display* x_ = nullptr;                                // the X connection, once a window is on it
    std::unique_ptr<X11Keys> keys_;                       // on X: keys and focus from the server's own events
    HWND focusComing_ = nullptr;                          // FocusIn seen, its KeymapNotify not yet
    std::unique_ptr<x11::RefreshRateWatch> refreshRate_;  // on X11, once a window is there
};

}  // namespace

std::unique_ptr<Backend> OpenX11Backend() {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace display

#if defined(__SANITIZE_ADDRESS__)
// libdbus, which SDL starts for the screensaver, keeps one buffer it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Without a report of the suppression, so a program's stderr stays what it wrote.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
