// The pixels of one X11 window where the X server reads them: an image in the window's own
// format, in shared memory when the server offers MIT-SHM, written only where the picture
// changed and put out without waiting for the server. Shared memory is used only when the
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

    // Converts the rows of `rect` and puts out those that differ from what the server was
    // given (with `whole`, the whole picture). While the server still reads the last put,
    // the rows wait for its completion. `client` must stay valid until the next call.
    void Present(const gdi::Surface& client, const RECT& rect, bool whole);
    // For an event read from the connection: the end of this window's last put, after
    // which what waited goes out. True when the event was that.
    bool Completed(const XEvent& event);
    // Whether the pixels go through shared memory.
    bool Shared() const { return shared_; }

private:
    Framebuffer() = default;
    void Flush();
    // First and one past the last row of `rect` that came out different.
    std::pair<LONG, LONG> Convert(const RECT& rect);

    Display* x_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    int completionType_ = -1;
    PixelFormat format_;

    const gdi::Surface* client_ = nullptr;
    RECT pending_{};          // converted at the next flush
    uint64_t converted_ = 0;  // the client's content name at the last conversion
    bool wholePending_ = false;
    bool filled_ = false;  // the image holds a whole picture
    bool busy_ = false;    // the server has not finished reading the last put
};

}  // namespace display::x11
