#include "x11_framebuffer.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace display::x11 {
namespace {

// An 8-bit channel in `mask`'s bits: the top bits when there are fewer, repeated into the
// low ones when there are more, so black and full intensity stay what they are.
void FillChannel(uint32_t* table, unsigned long mask) {
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    for (uint32_t c = 0; c < 256; ++c) {
        uint32_t value = bits <= 8 ? c >> (8 - bits) : (c << (bits - 8)) | (c >> (16 - bits));
        table[c] = value << shift;
    }
}

bool FormatOf(Display* x, const XWindowAttributes& window, PixelFormat& format, std::string& why) {
    const Visual* visual = window.visual;
    int bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(x, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == window.depth) bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    format.bytesPerPixel = bitsPerPixel / 8;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) {
        why = "the screen stores " + std::to_string(bitsPerPixel) + "-bit pixels";
        return false;
    }
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        why = "the screen's depth-" + std::to_string(window.depth) + " pixels are colour-map indices";
        return false;
    }
    FillChannel(format.red, visual->red_mask);
    FillChannel(format.green, visual->green_mask);
    FillChannel(format.blue, visual->blue_mask);
    format.sameAsSurface = bitsPerPixel == 32 && visual->red_mask == 0xFF0000 &&
                           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    return true;
}

struct ChannelTables {
    const PixelFormat& format;
    uint32_t operator()(uint32_t rgb) const {
        return format.red[(rgb >> 16) & 0xFF] | format.green[(rgb >> 8) & 0xFF] | format.blue[rgb & 0xFF];
    }
};

// Writes a row in the screen's format; true when any pixel came out different.
template <typename Out, typename Map>
bool WriteRow(const uint32_t* from, uint8_t* row, int32_t count, Map& map) {
    Out* to = reinterpret_cast<Out*>(row);
    Out differs = 0;
    for (int32_t i = 0; i < count; ++i) {
        Out value = Out(map(from[i]));
        differs |= to[i] ^ value;
        to[i] = value;
    }
    return differs != 0;
}

template <typename Map>
bool WriteRowAs(int bytesPerPixel, const uint32_t* from, uint8_t* row, int32_t count, Map& map) {
    switch (bytesPerPixel) {
        case 1: return WriteRow<uint8_t>(from, row, count, map);
        case 2: return WriteRow<uint16_t>(from, row, count, map);
        default: return WriteRow<uint32_t>(from, row, count, map);
    }
}

int ignoredErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++ignoredErrors;
    return 0;
}

// Attaches the segment on the server; a server that cannot reach this process's memory
// (across a network) refuses it.
bool Attach(Display* x, XShmSegmentInfo& shm) {
    XSync(x, False);
    ignoredErrors = 0;
    XErrorHandler previous = XSetErrorHandler(CountError);
    bool attached = XShmAttach(x, &shm);
    XSync(x, False);
    XSetErrorHandler(previous);
    return attached && ignoredErrors == 0;
}

// Whether the server reads this segment: a known row put into a pixmap and read back over
// the connection. A server in another IPC namespace attaches whatever segment has the id
// there.
bool ServerReadsSegment(Display* x, Window window, XImage* image, unsigned depth) {
    auto width = unsigned(image->width);
    Pixmap pixmap = XCreatePixmap(x, window, width, 1, depth);
    GC gc = XCreateGC(x, pixmap, 0, nullptr);
    unsigned long mask = depth >= 32 ? ~0ul : (1ul << depth) - 1;
    for (unsigned i = 0; i < width; ++i) XPutPixel(image, int(i), 0, ((i + 1) * 0x9E3779B1ul) & mask);
    XShmPutImage(x, pixmap, gc, image, 0, 0, 0, 0, width, 1, False);
    XImage* back = XGetImage(x, pixmap, 0, 0, width, 1, AllPlanes, ZPixmap);
    bool same = back != nullptr;
    for (unsigned i = 0; same && i < width; ++i)
        same = XGetPixel(back, int(i), 0) == XGetPixel(image, int(i), 0);
    if (back) XDestroyImage(back);
    std::memset(image->data, 0, size_t(image->bytes_per_line));
    XFreeGC(x, gc);
    XFreePixmap(x, pixmap);
    return same;
}

}  // namespace

std::unique_ptr<Framebuffer> Framebuffer::Create(Display* x, Window window, int32_t width, int32_t height,
                                                 std::string& why) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) {
        why = "the window's format cannot be read";
        return nullptr;
    }
    std::unique_ptr<Framebuffer> framebuffer(new Framebuffer);
    Framebuffer& f = *framebuffer;
    if (!FormatOf(x, attributes, f.format_, why)) return nullptr;
    f.x_ = x;
    f.window_ = window;
    f.gc_ = XCreateGC(x, window, 0, nullptr);

    // The extension is asked for first: asking a server without it for its version makes
    // Xlib print a line of its own.
    int opcode = 0, event = 0, error = 0;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XQueryExtension(x, "MIT-SHM", &opcode, &event, &error) &&
        XShmQueryVersion(x, &major, &minor, &pixmaps)) {
        f.image_ = XShmCreateImage(x, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                   &f.shm_, unsigned(width), unsigned(height));
        if (f.image_) {
            f.shm_.shmid =
                shmget(IPC_PRIVATE, size_t(f.image_->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
            void* memory = f.shm_.shmid >= 0 ? shmat(f.shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (memory != reinterpret_cast<void*>(-1)) {
                f.shm_.shmaddr = f.image_->data = static_cast<char*>(memory);
                f.shm_.readOnly = True;
                f.shared_ = Attach(x, f.shm_);
                if (f.shared_ && !ServerReadsSegment(x, window, f.image_, unsigned(attributes.depth))) {
                    XShmDetach(x, &f.shm_);
                    XSync(x, False);
                    f.shared_ = false;
                }
                if (!f.shared_) shmdt(memory);
            }
            // Gone once both sides detach, so no segment outlives the process.
            if (f.shm_.shmid >= 0) shmctl(f.shm_.shmid, IPC_RMID, nullptr);
            if (!f.shared_) {
                f.image_->data = nullptr;
                XDestroyImage(f.image_);
                f.image_ = nullptr;
            }
        }
    }
    if (!f.image_) {
        f.image_ = XCreateImage(x, attributes.visual, unsigned(attributes.depth), ZPixmap, 0, nullptr,
                                unsigned(width), unsigned(height), 32, 0);
        if (!f.image_) {
            why = "no image of the window's format can be made";
            return nullptr;
        }
        f.image_->data = static_cast<char*>(std::calloc(size_t(f.image_->bytes_per_line), size_t(height)));
        // Written in this machine's byte order; Xlib reorders it for the server if need be.
        f.image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    }
    return framebuffer;
}

Framebuffer::~Framebuffer() {
    if (shared_) {
        XShmDetach(x_, &shm_);
        XSync(x_, False);
        shmdt(shm_.shmaddr);
        image_->data = nullptr;
    }
    if (image_) XDestroyImage(image_);
    if (gc_) XFreeGC(x_, gc_);
}

std::pair<LONG, LONG> Framebuffer::Convert(const gdi::Surface& client, const RECT& rect) {
    LONG first = rect.bottom, last = rect.top;
    int32_t count = rect.right - rect.left;
    ChannelTables tables{format_};
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        const uint32_t* from = client.Row(y) + rect.left;
        uint8_t* to = reinterpret_cast<uint8_t*>(image_->data) + size_t(y) * size_t(image_->bytes_per_line) +
                      size_t(rect.left) * size_t(format_.bytesPerPixel);
        bool changed;
        if (format_.sameAsSurface) {
            // Compared and copied while the row is in the cache: one pass over it.
            changed = std::memcmp(to, from, size_t(count) * 4) != 0;
            if (changed) std::memcpy(to, from, size_t(count) * 4);
        } else {
            changed = WriteRowAs(format_.bytesPerPixel, from, to, count, tables);
        }
        if (changed) {
            first = std::min(first, y);
            last = y + 1;
        }
    }
    return {first, last};
}

// The image is written again without waiting for the server to have read the last put: a
// put it takes late shows rows of the newer picture early, and the put of those rows comes
// right after it, so the screen always ends with the newest picture. Waiting for the
// server's completion event instead would wake the program once a picture for nothing.
bool Framebuffer::Present(const gdi::Surface& client, const RECT& changed, bool whole) {
    RECT pending = changed;
    if (!filled_ || client.width != image_->width || client.height != image_->height) {
        filled_ = whole = true;
        pending = RECT{0, 0, image_->width, image_->height};
    }
    RECT rect{std::max<LONG>(pending.left, 0), std::max<LONG>(pending.top, 0),
              std::min<LONG>({pending.right, image_->width, client.width}),
              std::min<LONG>({pending.bottom, image_->height, client.height})};
    RECT put{};
    if (rect.left < rect.right && rect.top < rect.bottom) {
        auto [first, last] = Convert(client, rect);
        if (first < last) put = RECT{rect.left, first, rect.right, last};
    }
    if (whole) put = RECT{0, 0, image_->width, image_->height};
    if (put.left >= put.right || put.top >= put.bottom) return false;
    auto width = unsigned(put.right - put.left), height = unsigned(put.bottom - put.top);
    if (shared_)
        XShmPutImage(x_, window_, gc_, image_, int(put.left), int(put.top), int(put.left), int(put.top),
                     width, height, False);
    else
        XPutImage(x_, window_, gc_, image_, int(put.left), int(put.top), int(put.left), int(put.top), width,
                  height);
    return true;
}

}  // namespace display::x11
