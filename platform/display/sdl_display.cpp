// SDL2 display backend.
//
// Serves: real runs on a desktop: X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY), or the
// driver SDL_VIDEODRIVER names; without either there is no display. Each
// top-level window is an SDL window of exactly the client size, not resizable, placed
// where the window system puts the client area; the title and icon follow the window's.
// Keys become virtual-key transitions with auto-repeat and modifiers, the frame's close
// button a close request. Presents are paced at the refresh: by vsync when it is seen to
// block, otherwise by sleeping to the next tick of the display's rate (60 Hz if unknown).
// On X11 it also asks the window manager for no minimise or maximise buttons, and a lost
// X connection ends the process with one line on stderr and exit code 1.
// Limitations: no mouse input, no resizing, one refresh rate for all windows.
// Dependencies: SDL2; Xlib for the window-manager hints and the lost-connection handler.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "display/display.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

// Presents measured before deciding whether vsync paces them.
constexpr int kVsyncProbeFrames = 8;

[[noreturn]] int DisplayLost(Display*) {
    static const char kMessage[] = "starfield: the connection to the display was lost\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    _exit(1);
}

// _MOTIF_WM_HINTS: move and close only; border, title and window menu.
void AskForCloseButtonOnly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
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
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool hasFrame = false;  // the texture holds a presented frame
};

class SdlBackend final : public Backend {
public:
    // No SDL_Quit: it would unload the X libraries with their caches still allocated, and
    // the process ends right after closing its windows anyway.
    ~SdlBackend() override {
        for (auto& [handle, w] : windows_) Release(w);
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
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!requested && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(DisplayLost);
        SDL_DisplayMode mode;
        int rate = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        refresh_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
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

    bool AddWindow(HWND handle, int32_t width, int32_t height, POINT clientOrigin) override {
        SdlWindow w;
        w.window = SDL_CreateWindow("", clientOrigin.x, clientOrigin.y, std::max(width, 1), std::max(height, 1),
                                    SDL_WINDOW_HIDDEN);
        if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (w.window && !w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
        if (w.renderer)
            w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          std::max(width, 1), std::max(height, 1));
        if (!w.texture) {
            Release(w);
            return false;
        }
        AskForCloseButtonOnly(w.window);
        windows_[handle] = w;
        return true;
    }

    void RemoveWindow(HWND handle) override {
        auto it = windows_.find(handle);
        if (it == windows_.end()) return;
        Release(it->second);
        windows_.erase(it);
    }

    void ShowWindow(HWND handle, bool visible) override {
        if (SdlWindow* w = Find(handle)) visible ? SDL_ShowWindow(w->window) : SDL_HideWindow(w->window);
    }

    void SetTitle(HWND handle, const std::string& title) override {
        if (SdlWindow* w = Find(handle)) SDL_SetWindowTitle(w->window, title.c_str());
    }

    void SetIcon(HWND handle, const IconImage* image) override {
        SdlWindow* w = Find(handle);
        if (!w || !image || image->argb.empty()) return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->argb.data()), image->width,
                                                               image->height, 32, image->width * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (!icon) return;
        SDL_SetWindowIcon(w->window, icon);
        SDL_FreeSurface(icon);
    }

    void Present(HWND handle, const gdi::Surface& client) override {
        SdlWindow* w = Find(handle);
        if (!w || client.width <= 0 || client.height <= 0) return;
        SDL_UpdateTexture(w->texture, nullptr, client.pixels.data(), client.width * 4);
        w->hasFrame = true;
        SDL_RenderClear(w->renderer);
        SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
        if (!vsyncPaces_ && probedFrames_ >= kVsyncProbeFrames) std::this_thread::sleep_until(nextFrame_);
        Clock::time_point before = Clock::now();
        SDL_RenderPresent(w->renderer);
        Clock::time_point after = Clock::now();
        if (probedFrames_ < kVsyncProbeFrames) {
            blockedTime_ += after - before;
            if (++probedFrames_ == kVsyncProbeFrames) vsyncPaces_ = blockedTime_ >= kVsyncProbeFrames * refresh_ / 2;
        }
        // Keep the cadence, but never owe more than one refresh after a late frame.
        nextFrame_ = std::clamp(nextFrame_ + refresh_, after, after + refresh_);
    }

    void Poll(std::vector<InputEvent>& events) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
                InputEvent input;
                input.window = HandleOf(event.key.windowID);
                input.virtualKey = VirtualKeyOf(event.key.keysym.sym);
                input.down = event.type == SDL_KEYDOWN;
                input.repeat = event.key.repeat != 0;
                Uint16 mod = event.key.keysym.mod;
                input.alt = (mod & KMOD_ALT) != 0;
                input.shift = (mod & KMOD_SHIFT) != 0;
                input.control = (mod & KMOD_CTRL) != 0;
                input.capsLock = (mod & KMOD_CAPS) != 0;
                if (input.window && input.virtualKey) events.push_back(input);
            } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The texture still holds the last frame; the program need not repaint.
                SdlWindow* w = Find(HandleOf(event.window.windowID));
                if (w && w->hasFrame) {
                    SDL_RenderClear(w->renderer);
                    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
                    SDL_RenderPresent(w->renderer);
                }
            } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                InputEvent input;
                input.kind = InputEvent::Kind::Close;
                input.window = HandleOf(event.window.windowID);
                if (input.window) events.push_back(input);
            }
        }
    }

    void Wait(std::optional<uint64_t> until) override {
        if (!until) {
            SDL_WaitEvent(nullptr);
            return;
        }
        uint64_t now = Now();
        if (*until > now) SDL_WaitEventTimeout(nullptr, int(std::min<uint64_t>(*until - now, INT32_MAX)));
    }

private:
    static void Release(SdlWindow& w) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        if (w.renderer) SDL_DestroyRenderer(w.renderer);
        if (w.window) SDL_DestroyWindow(w.window);
        w = SdlWindow{};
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
    Clock::time_point start_;
    Clock::duration refresh_{};
    Clock::time_point nextFrame_{};
    Clock::duration blockedTime_{};
    int probedFrames_ = 0;
    bool vsyncPaces_ = false;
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
