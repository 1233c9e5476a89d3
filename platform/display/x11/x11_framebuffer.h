// The pixels of one X11 window where the X server reads them: an image in the window's own
// format, in shared memory when the server offers MIT-SHM, written only where the picture
// changed and put without waiting for the server. Shared memory is used only when the
// server reads the program's own segment (a server in another IPC namespace would attach
// another segment of the same id); otherwise the rows go out as plain images.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gdi/surface.h"

namespace display::x11 {

// How XRGB pixels become the window's: a table per channel (windows whose pixels index a
// colour map are refused).
struct PixelFormat {
    int bytesPerPixel = 4;
    bool sameAsSurface = false;  // 32-bit 0x00RRGGBB: copied as it is
    uint32_t red[256]{}, green[256]{}, blue[256]{};
};

class Framebuffer {
public:
    // For the window's visual; nullptr, with the reason in `why`, when its pixels have no
    // conversion from XRGB.
    static std::unique_ptr<Framebuffer> Create(Display* x, Window window, int32_t width, int32_t height,
                                               std::string& why);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Converts the rows of `changed` and puts those that differ from what the server was given
    // (with `whole`, the whole picture). True when it made a request, which the caller
    // sends (XFlush).
    bool Present(const gdi::Surface& client, const RECT& changed, bool whole);
    // Whether the pixels go through shared memory.
    bool Shared() const { return shared_; }

private:
    Framebuffer() = default;
    // First and one past the last row of `rect` that came out different.
    std::pair<LONG, LONG> Convert(const gdi::Surface& client, const RECT& rect);

    Display* x_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    PixelFormat format_;

    bool filled_ = false;  // the image holds a whole picture
};

}  // namespace display::x11
