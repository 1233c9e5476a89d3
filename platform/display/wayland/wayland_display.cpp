// Wayland display backend.
//
// Serves: real runs on a Wayland compositor (WAYLAND_DISPLAY, or STARFIELD_DISPLAY=wayland).
// Each top-level window is an xdg-shell toplevel of exactly the client size (its minimum
// and maximum), with the program's title and its name as the app id; decorations are the
// compositor's where it offers xdg-decoration, else libdecor's, whose close button, like
// the compositor's close request, is a close request (wayland_window.cpp). Pictures go out
// through wl_shm buffers, only the rows that changed, at most one per frame callback and
// always the latest (wayland_buffers.cpp); keys through the compositor's keymap and
// modifiers with xkbcommon, repeats on a timer of the backend's own (wayland_keyboard.cpp).
// The refresh rate is the current mode of the output the window is on. Poll and Wait never
// block beyond their deadline; a lost connection ends the process with one line, exit 1.
// Limitations: no mouse input, no resizing, no window icon (the desktop entry's is shown),
// no placement (a Wayland client cannot place its window), one refresh rate for all windows.
// Dependencies: wayland-client, xkbcommon, libdecor.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "display/display.h"
#include "wayland_keyboard.h"
#include "wayland_window.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ConnectionLost() {
    static const char line[] = "starfield: the connection to the display was lost\n";
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
    _exit(1);
}

struct Output {
    wl_output* output = nullptr;
    uint32_t rate = 0;  // per second, of the current mode
    int32_t width = 0;
    int32_t height = 0;
};

class WaylandBackend final : public Backend {
public:
    ~WaylandBackend() override {
        windows_.clear();
        if (keyboard_) wl_keyboard_destroy(keyboard_);
        if (seat_) wl_seat_destroy(seat_);
        // libdecor's plugin goes before the connection it draws on.
        if (globals_.decor) libdecor_unref(globals_.decor);
        if (globals_.decorations) zxdg_decoration_manager_v1_destroy(globals_.decorations);
        if (globals_.wmBase) xdg_wm_base_destroy(globals_.wmBase);
        for (Output& o : outputs_) wl_output_destroy(o.output);
        if (globals_.shm) wl_shm_destroy(globals_.shm);
        if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
        if (registry_) wl_registry_destroy(registry_);
        if (display_) {
            wl_display_flush(display_);
            wl_display_disconnect(display_);
        }
    }

    bool Start() {
        start_ = Clock::now();
        display_ = wl_display_connect(nullptr);
        if (!display_) return false;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistry, this);
        // The globals, then the first events of the ones bound (outputs' modes, the seat).
        if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) return false;
        if (!globals_.compositor || !globals_.shm || !globals_.wmBase) return false;
        if (!globals_.decorations) {
            // libdecor binds its own xdg_wm_base.
            xdg_wm_base_destroy(globals_.wmBase);
            globals_.wmBase = nullptr;
            globals_.decor = libdecor_new(display_, &kDecor);
            if (!globals_.decor) return false;
        }
        return true;
    }

    RECT WorkArea() const override {
        for (const Output& o : outputs_)
            if (o.width > 0 && o.height > 0) return RECT{0, 0, o.width, o.height};
        return RECT{0, 0, 1024, 768};
    }

    uint64_t Now() const override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }

    uint32_t RefreshRate() const override {
        for (const Output& o : outputs_)
            if (o.output == current_ && o.rate) return o.rate;
        for (const Output& o : outputs_)
            if (o.rate) return o.rate;
        return 60;
    }

    bool AddWindow(HWND handle, int32_t width, int32_t height, POINT, const RECT&) override {
        auto window = std::make_unique<WaylandWindow>(
            globals_, std::max(width, 1), std::max(height, 1),
            [this, handle] {
                InputEvent input;
                input.kind = InputEvent::Kind::Close;
                input.window = handle;
                queued_.push_back(input);
            },
            [this](wl_output* output) { current_ = output; });
        std::string why;
        if (!window->Create(why)) {
            std::fprintf(stderr, "starfield: the screen cannot show the picture: %s\n", why.c_str());
            ExitProcess(1);
        }
        windows_[handle] = std::move(window);
        return true;
    }

    void RemoveWindow(HWND handle) override {
        if (focus_ == handle) focus_ = nullptr;
        windows_.erase(handle);
        wl_display_flush(display_);
    }

    void ShowWindow(HWND handle, bool visible) override {
        if (WaylandWindow* w = Find(handle)) w->Show(visible);
        wl_display_flush(display_);
    }

    void SetTitle(HWND handle, const std::string& title) override {
        if (WaylandWindow* w = Find(handle)) w->SetTitle(title);
    }

    void SetIcon(HWND, const IconImage*) override {}

    void Present(HWND handle, const gdi::Surface& client, const RECT& changed, uint64_t) override {
        if (WaylandWindow* w = Find(handle)) w->Present(client, changed);
        Flush();
    }

    void Poll(std::vector<InputEvent>& events) override {
        if (wl_display_prepare_read(display_) == 0) {
            Flush();
            pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
            if (poll(&connection, 1, 0) > 0 && (connection.revents & POLLIN))
                wl_display_read_events(display_);
            else
                wl_display_cancel_read(display_);
        }
        Dispatch();
        keys_.Repeat(Now(), focus_, queued_);
        events.insert(events.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }

    // Reads what the connection brings by the deadline (or the next key repeat); Poll hands
    // it out.
    void Wait(std::optional<uint64_t> until) override {
        if (!queued_.empty()) return;
        std::optional<uint64_t> repeat = keys_.NextRepeat();
        if (repeat && (!until || *repeat < *until)) until = repeat;
        while (wl_display_prepare_read(display_) != 0) Dispatch();
        if (!queued_.empty()) {
            wl_display_cancel_read(display_);
            return;
        }
        bool unsent = Flush();
        int timeout = -1;
        if (until) {
            uint64_t now = Now();
            timeout = *until > now ? int(std::min<uint64_t>(*until - now, INT32_MAX)) : 0;
        }
        pollfd connection{wl_display_get_fd(display_), short(POLLIN | (unsent ? POLLOUT : 0)), 0};
        if (poll(&connection, 1, timeout) > 0 && (connection.revents & POLLIN))
            wl_display_read_events(display_);
        else
            wl_display_cancel_read(display_);
        Dispatch();
    }

private:
    // True while requests wait for room in the socket.
    bool Flush() {
        if (wl_display_flush(display_) >= 0) return false;
        if (errno != EAGAIN) ConnectionLost();
        return true;
    }

    void Dispatch() {
        if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_)) ConnectionLost();
        for (auto& [handle, w] : windows_) w->Retry();
    }

    WaylandWindow* Find(HWND handle) {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : it->second.get();
    }

    HWND HandleOf(wl_surface* surface) const {
        for (const auto& [handle, w] : windows_)
            if (w->Surface() == surface) return handle;
        return nullptr;
    }

    void Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto bind = [&](const wl_interface* type, uint32_t highest) {
            return wl_registry_bind(registry, name, type, std::min(version, highest));
        };
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            globals_.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            globals_.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            globals_.wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(globals_.wmBase, &kWmBase, nullptr);
        } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
            globals_.decorations =
                static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
            seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
            wl_seat_add_listener(seat_, &kSeat, this);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            Output o;
            o.output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
            outputs_.push_back(o);
            wl_output_add_listener(outputs_.back().output, &kOutput, this);
        }
    }

    void Mode(wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        for (Output& o : outputs_)
            if (o.output == output) {
                o.rate = refresh > 0 ? uint32_t((refresh + 500) / 1000) : 0;
                o.width = width;
                o.height = height;
            }
    }

    void Capabilities(uint32_t capabilities) {
        bool has = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
        if (has && !keyboard_) {
            keyboard_ = wl_seat_get_keyboard(seat_);
            wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
        } else if (!has && keyboard_) {
            wl_keyboard_destroy(keyboard_);
            keyboard_ = nullptr;
        }
    }

    void Keymap(uint32_t format, int fd, uint32_t size) {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                // The text ends in a NUL the size counts.
                keys_.SetKeymap(std::string(static_cast<const char*>(text),
                                            strnlen(static_cast<const char*>(text), size)));
                munmap(text, size);
            }
        }
        close(fd);
    }

    void Enter(wl_surface* surface, wl_array* keys) {
        focus_ = HandleOf(surface);
        if (!focus_) return;
        std::vector<uint32_t> held(static_cast<uint32_t*>(keys->data),
                                   static_cast<uint32_t*>(keys->data) + keys->size / sizeof(uint32_t));
        InputEvent input = keys_.Enter(held);
        input.window = focus_;
        queued_.push_back(input);
    }

    void Leave(wl_surface* surface) {
        HWND handle = HandleOf(surface);
        if (focus_ == handle) focus_ = nullptr;
        if (!handle) return;
        InputEvent input = keys_.Leave();
        input.window = handle;
        queued_.push_back(input);
    }

    void Key(uint32_t key, uint32_t state) {
        if (!focus_) return;
        keys_.Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED, Now(), focus_, queued_);
    }

    static const wl_registry_listener kRegistry;
    static const xdg_wm_base_listener kWmBase;
    static const wl_output_listener kOutput;
    static const wl_seat_listener kSeat;
    static const wl_keyboard_listener kKeyboard;
    static libdecor_interface kDecor;

    Clock::time_point start_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    WaylandGlobals globals_;
    std::vector<Output> outputs_;
    wl_output* current_ = nullptr;  // the output a window last entered
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    WaylandKeyboard keys_;
    HWND focus_ = nullptr;
    std::map<HWND, std::unique_ptr<WaylandWindow>> windows_;
    std::vector<InputEvent> queued_;  // read while waiting, handed out at the next poll
};

WaylandBackend* Of(void* data) { return static_cast<WaylandBackend*>(data); }

const wl_registry_listener WaylandBackend::kRegistry{
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        Of(data)->Global(registry, name, interface, version);
    },
    [](void*, wl_registry*, uint32_t) {},
};

const xdg_wm_base_listener WaylandBackend::kWmBase{
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_output_listener WaylandBackend::kOutput{
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
        Of(data)->Mode(output, flags, width, height, refresh);
    },
    [](void*, wl_output*) {},
    [](void*, wl_output*, int32_t) {},
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

const wl_seat_listener WaylandBackend::kSeat{
    [](void* data, wl_seat*, uint32_t capabilities) { Of(data)->Capabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

const wl_keyboard_listener WaylandBackend::kKeyboard{
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        Of(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
        Of(data)->Enter(surface, keys);
    },
    [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) { Of(data)->Leave(surface); },
    [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        Of(data)->Key(key, state);
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) { Of(data)->keys_.Modifiers(depressed, latched, locked, group); },
    [](void* data, wl_keyboard*, int32_t rate, int32_t delay) { Of(data)->keys_.SetRepeat(rate, delay); },
};

// libdecor's own errors (a compositor without xdg-shell) leave the connection unusable.
libdecor_interface WaylandBackend::kDecor{
    [](libdecor*, libdecor_error, const char*) { ConnectionLost(); }, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
};

}  // namespace

std::unique_ptr<Backend> OpenWaylandBackend() {
    auto backend = std::make_unique<WaylandBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace display
