// A Wayland toplevel window of fixed size: its surface with the xdg-shell role, and the
// compositor's decorations where it offers them (xdg-decoration), else libdecor's. Presents
// go out at most one per frame callback, always the latest picture, and none while the
// compositor sends no frame callbacks (hidden, minimised) or before the first configure.
#pragma once
#include <libdecor.h>
#include <wayland-client.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "wayland_buffers.h"
#include "xdg-decoration-unstable-v1.h"
#include "xdg-shell.h"

namespace display {

// The compositor's globals a window is made with.
struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;                      // without libdecor
    zxdg_decoration_manager_v1* decorations = nullptr;  // the compositor draws them
    libdecor* decor = nullptr;                          // else libdecor does
};

class WaylandWindow {
public:
    // onClose: the title bar's close or the compositor asked the window to close.
    // onOutput: the surface entered an output.
    WaylandWindow(const WaylandGlobals& globals, int32_t width, int32_t height, std::function<void()> onClose,
                  std::function<void(wl_output*)> onOutput);
    ~WaylandWindow();
    WaylandWindow(const WaylandWindow&) = delete;
    WaylandWindow& operator=(const WaylandWindow&) = delete;

    // False (with the reason) when the picture's memory cannot be had.
    bool Create(std::string& why);
    void Show(bool visible);
    void SetTitle(const std::string& title);
    void Present(const gdi::Surface& client, const RECT& changed);
    // Sends a picture held back for want of a free buffer, once one is back.
    void Retry() { SendPicture(); }

    wl_surface* Surface() const { return surface_; }

private:
    void MakeRole();
    void DropRole();
    void Configured();
    bool SendPicture();
    void FrameDone();

    static const xdg_surface_listener kXdgSurface;
    static const xdg_toplevel_listener kToplevel;
    static const wl_callback_listener kFrame;
    static const wl_surface_listener kSurface;
    static libdecor_frame_interface kDecorFrame;

    WaylandGlobals globals_;
    int32_t width_;
    int32_t height_;
    std::function<void()> onClose_;
    std::function<void(wl_output*)> onOutput_;
    std::string title_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    ShmBuffers buffers_;
    bool visible_ = false;
    bool configured_ = false;
    wl_callback* frameCallback_ = nullptr;  // a picture went out; the compositor has not asked for the next
    const gdi::Surface* client_ = nullptr;  // the window system's pixels, from the last present
    std::optional<RECT> pending_;           // changed since the last picture sent
    bool wholeDue_ = true;                  // the compositor lacks part of the picture
    std::vector<RowBand> damaged_;
};

}  // namespace display
