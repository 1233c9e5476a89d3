// SDL2 display backend.
//
// Serves: real runs on a desktop: X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY), or the
// driver SDL_VIDEODRIVER names; without either there is no display. Each
// top-level window is an SDL window of exactly the client size, not resizable, its frame
// (the window manager's, or none) centred where the window system puts its frame; the
// title and icon follow the window's. Keys become virtual-key transitions with
// auto-repeat, focus changes carry the keys held then, the frame's close button is a close
// request. Pictures go out through SDL's window surface (a software framebuffer in shared
// memory on X11, no OpenGL; on Wayland SDL's only kind, a texture): only the rows of the
// changed rectangle that differ from what the screen has, nothing while minimised or
// hidden, and the whole picture again when the window is uncovered or restored. Presents
// never wait; the window system paces them.
// On X11 it also asks the window manager for no minimise or maximise buttons, and a lost
// X connection or an X protocol error ends the process with one line on stderr, exit 1.
// Limitations: no mouse input, no resizing, one refresh rate for all windows.
// Dependencies: SDL2; Xlib for the window-manager hints, frame extents and error handlers.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "display/display.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

void WriteAndExit(const char* line) {
    ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
    (void)ignored;
    _exit(1);
}

// On X11, SDL opens an input method at start-up, and libX11 then parses the locale's whole
// Compose table: most of the start-up's work, for text input the window system never takes.
// Its keys come from key codes alone.
void SkipComposeTable() {
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::strcmp(driver, "x11") == 0) setenv("XCOMPOSEFILE", "/dev/null", 1);
}

[[noreturn]] int DisplayLost(Display*) {
    WriteAndExit("starfield: the connection to the display was lost\n");
    _exit(1);
}

// An error SDL did not expect (it catches the ones it does itself), such as a request on
// a window another client destroyed: Xlib would print its report and exit.
int DisplayRefused(Display* display, XErrorEvent* error) {
    char name[80] = "";
    XGetErrorText(display, error->error_code, name, sizeof name);
    char line[160];
    std::snprintf(line, sizeof line, "starfield: the connection to the display failed (X error: %s)\n", name);
    WriteAndExit(line);
    return 0;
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

UINT VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return UINT(VK_F1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
    }
    return 0;
}

struct SdlWindow {
    SDL_Window* window = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    POINT frameCentre{};                   // of the window system's frame, on the screen
    bool placed = false;                   // moved to its place with the real frame, once shown
    const gdi::Surface* client = nullptr;  // the window system's pixels, from the last present
    SDL_Surface* shown = nullptr;          // the window surface that holds what the screen has
    bool wholeDue = false;                 // the screen lacks part of the last picture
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
        SkipComposeTable();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!requested && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
            return false;
        if (std::strcmp(driver, "x11") == 0) {
            // The window surface stays a plain framebuffer in shared memory, not an OpenGL
            // texture; on Wayland, SDL has no window surface but the texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            XSetIOErrorHandler(DisplayLost);
            XSetErrorHandler(DisplayRefused);
        }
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
        if (!w.window) return false;
        AskForCloseButtonOnly(w.window);
        SDL_SysWMinfo info;
        if (!x_ && X11Info(w.window, &info)) x_ = info.info.x11.display;
        windows_[handle] = w;
        return true;
    }

    void RemoveWindow(HWND handle) override {
        auto it = windows_.find(handle);
        if (it == windows_.end()) return;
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

    void Present(HWND handle, const gdi::Surface& client, const RECT& changed) override {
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
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
                InputEvent input;
                // Keys before SDL takes the focus in (it waits a little for that) come
                // without a window: they go to the active one.
                input.window = event.key.windowID ? HandleOf(event.key.windowID) : nullptr;
                input.virtualKey = VirtualKeyOf(event.key.keysym.sym);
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
                        InputEvent input = keysAtFocus_;
                        input.window = handle;
                        events.push_back(input);
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_CLOSE: {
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
                if (UINT key = VirtualKeyOf(SDL_GetKeyFromScancode(SDL_Scancode(code)))) input.held.set(key);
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
    Display* x_ = nullptr;  // the X connection, once a window is on it
};

}  // namespace

std::unique_ptr<Backend> OpenSdlBackend() {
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
