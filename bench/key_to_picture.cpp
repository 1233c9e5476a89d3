// key-to-picture: milliseconds from an XTEST press of T to the first picture on the screen
// that shows the other drawing mode of starfield-basic (streaks or dots), for bench/x11-figures.sh.
// Baseline: the same program's Windows build under Wine, measured the same way in the same run.
//   key-to-picture NAME PRESSES   the window named NAME on $DISPLAY, already showing its
//                                 stars; prints each time, then "median MS p90 MS"
// The mode is told by the share of lit pixels with a lit neighbour: a dot stands alone, a
// streak's pixels touch. Presses are spaced by an uneven pause so they meet every phase of
// the refresh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
    int x, y, width, height;
};

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<Window> FindWindow(Display* display, Window parent, const std::string& name) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title && name == title) found = children[i];
        if (title) XFree(title);
        if (!found) found = FindWindow(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

// True for streaks, false for dots, nothing when the window shows too few stars to tell.
std::optional<bool> Streaks(Display* display, const Area& a) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), a.x, a.y, unsigned(a.width),
                              unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    // Read straight from the image: a read per pixel through Xlib would take longer than a refresh.
    std::vector<bool> on(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y) {
        const char* row = image->data + size_t(y) * size_t(image->bytes_per_line);
        for (int x = 0; x < a.width; ++x)
            on[size_t(y) * size_t(a.width) + size_t(x)] =
                image->bits_per_pixel == 32 ? (reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF) != 0
                                            : XGetPixel(image, x, y) != 0;
    }
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < a.width && y < a.height && on[size_t(y) * size_t(a.width) + size_t(x)];
    };
    long count = 0, touching = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!lit(x, y)) continue;
            ++count;
            touching += lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1) ||
                        lit(x - 1, y - 1) || lit(x + 1, y + 1) || lit(x - 1, y + 1) || lit(x + 1, y - 1);
        }
    XDestroyImage(image);
    if (count < 50) return std::nullopt;
    return touching * 2 > count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: key-to-picture NAME PRESSES\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler(IgnoreErrors);
    std::optional<Window> window = FindWindow(display, DefaultRootWindow(display), argv[1]);
    XWindowAttributes attributes;
    Window child;
    Area area{};
    if (!window || !XGetWindowAttributes(display, *window, &attributes) ||
        !XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &area.x, &area.y,
                               &child)) {
        std::fprintf(stderr, "key-to-picture: no window named %s\n", argv[1]);
        return 1;
    }
    area.width = attributes.width;
    area.height = attributes.height;
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    KeyCode t = XKeysymToKeycode(display, XK_t);
    std::srand(unsigned(getpid()));
    std::vector<double> times;
    for (int press = 0; press < std::atoi(argv[2]); ++press) {
        usleep(useconds_t(150000 + std::rand() % 50000));
        std::optional<bool> before = Streaks(display, area);
        if (!before) continue;
        XTestFakeKeyEvent(display, t, True, CurrentTime);
        XFlush(display);
        Clock::time_point pressed = Clock::now();
        std::optional<bool> now = before;
        while (now == before && Clock::now() - pressed < std::chrono::seconds(2))
            now = Streaks(display, area);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        XTestFakeKeyEvent(display, t, False, CurrentTime);
        XFlush(display);
        if (now != before) times.push_back(ms);
        std::printf("%.1f\n", ms);
    }
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    std::printf("median %.1f p90 %.1f\n", times[times.size() / 2], times[times.size() * 9 / 10]);
    return 0;
}
