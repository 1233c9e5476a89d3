#include "wayland_window.h"

#include <errno.h>

#include <algorithm>

namespace display {
namespace {

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

const xdg_surface_listener WaylandWindow::kXdgSurface{
    [](void* data, xdg_surface* surface, uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<WaylandWindow*>(data)->Configured();
    },
};

const xdg_toplevel_listener WaylandWindow::kToplevel{
    [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},  // the size is ours: fixed
    [](void* data, xdg_toplevel*) { static_cast<WaylandWindow*>(data)->onClose_(); },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const wl_callback_listener WaylandWindow::kFrame{
    [](void* data, wl_callback*, uint32_t) { static_cast<WaylandWindow*>(data)->FrameDone(); },
};

const wl_surface_listener WaylandWindow::kSurface{
    [](void* data, wl_surface*, wl_output* output) { static_cast<WaylandWindow*>(data)->onOutput_(output); },
    [](void*, wl_surface*, wl_output*) {},
};

libdecor_frame_interface WaylandWindow::kDecorFrame{
    [](libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
        auto* window = static_cast<WaylandWindow*>(data);
        libdecor_state* state = libdecor_state_new(window->width_, window->height_);
        libdecor_frame_commit(frame, state, configuration);
        libdecor_state_free(state);
        window->Configured();
    },
    [](libdecor_frame*, void* data) { static_cast<WaylandWindow*>(data)->onClose_(); },
    [](libdecor_frame*, void* data) { wl_surface_commit(static_cast<WaylandWindow*>(data)->surface_); },
    [](libdecor_frame*, const char*, void*) {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
};

WaylandWindow::WaylandWindow(const WaylandGlobals& globals, int32_t width, int32_t height,
                             std::function<void()> onClose, std::function<void(wl_output*)> onOutput)
    : globals_(globals),
      width_(width),
      height_(height),
      onClose_(std::move(onClose)),
      onOutput_(std::move(onOutput)) {}

WaylandWindow::~WaylandWindow() {
    DropRole();
    if (surface_) wl_surface_destroy(surface_);
}

bool WaylandWindow::Create(std::string& why) {
    surface_ = wl_compositor_create_surface(globals_.compositor);
    if (!surface_) {
        why = "the compositor made no surface";
        return false;
    }
    wl_surface_add_listener(surface_, &kSurface, this);
    return buffers_.Create(globals_.shm, width_, height_, why);
}

// The app id names the program's desktop entry, so the compositor finds its name and icon.
void WaylandWindow::MakeRole() {
    const char* appId = program_invocation_short_name;
    if (globals_.decor) {
        frame_ = libdecor_decorate(globals_.decor, surface_, &kDecorFrame, this);
        libdecor_frame_set_title(frame_, title_.c_str());
        libdecor_frame_set_app_id(frame_, appId);
        libdecor_frame_set_min_content_size(frame_, width_, height_);
        libdecor_frame_set_max_content_size(frame_, width_, height_);
        libdecor_frame_unset_capabilities(
            frame_, libdecor_capabilities(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN |
                                          LIBDECOR_ACTION_MINIMIZE));
        libdecor_frame_map(frame_);
        return;
    }
    xdgSurface_ = xdg_wm_base_get_xdg_surface(globals_.wmBase, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    xdg_toplevel_set_app_id(toplevel_, appId);
    xdg_toplevel_set_min_size(toplevel_, width_, height_);
    xdg_toplevel_set_max_size(toplevel_, width_, height_);
    if (globals_.decorations) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(globals_.decorations, toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(surface_);
}

void WaylandWindow::DropRole() {
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    frameCallback_ = nullptr;
    if (frame_) libdecor_frame_unref(frame_);
    frame_ = nullptr;
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    decoration_ = nullptr;
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    toplevel_ = nullptr;
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    xdgSurface_ = nullptr;
    configured_ = false;
}

void WaylandWindow::Show(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) {
        wholeDue_ = true;
        MakeRole();
        return;
    }
    // Unmapped: the role goes, and a later show starts it again with a new configure.
    DropRole();
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
}

void WaylandWindow::SetTitle(const std::string& title) {
    title_ = title;
    if (frame_) libdecor_frame_set_title(frame_, title.c_str());
    if (toplevel_) xdg_toplevel_set_title(toplevel_, title.c_str());
}

// The configure is acknowledged (and libdecor's frame redrawn) as of the next commit: with
// a picture when one is due, else on its own.
void WaylandWindow::Configured() {
    configured_ = true;
    if (client_ && !frameCallback_ && (pending_ || wholeDue_) && SendPicture()) return;
    wl_surface_commit(surface_);
}

void WaylandWindow::Present(const gdi::Surface& client, const RECT& changed) {
    client_ = &client;
    pending_ = pending_ ? Union(*pending_, changed) : changed;
    if (!frameCallback_) SendPicture();
}

void WaylandWindow::FrameDone() {
    wl_callback_destroy(frameCallback_);
    frameCallback_ = nullptr;
    if (pending_) SendPicture();
}

// The latest picture, if the compositor is ready for one; else it waits in pending_. True
// when it committed one.
bool WaylandWindow::SendPicture() {
    if (!visible_ || !configured_ || !client_ || frameCallback_) return false;
    if (!pending_ && !wholeDue_) return false;
    RECT changed = pending_.value_or(client_->Bounds());
    if (!buffers_.Attach(surface_, *client_, changed, wholeDue_, damaged_))
        return false;  // waits for a release
    pending_.reset();
    wholeDue_ = false;
    if (damaged_.empty()) return false;
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kFrame, this);
    wl_surface_commit(surface_);
    return true;
}

}  // namespace display
