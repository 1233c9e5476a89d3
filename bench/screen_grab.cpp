#include "screen_grab.h"

#include <X11/Xutil.h>

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::vector<uint32_t> Grab(Display* display, const Area& a) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), a.x, a.y, unsigned(a.width),
                              unsigned(a.height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    pixels.reserve(size_t(a.width) * size_t(a.height));
    // 32-bit rows straight from the image: a read per pixel through Xlib would take longer
    // than a refresh.
    for (int y = 0; y < a.height; ++y) {
        const char* row = image->data + size_t(y) * size_t(image->bytes_per_line);
        for (int x = 0; x < a.width; ++x)
            pixels.push_back((image->bits_per_pixel == 32 ? reinterpret_cast<const uint32_t*>(row)[x]
                                                          : uint32_t(XGetPixel(image, x, y))) &
                             0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}
