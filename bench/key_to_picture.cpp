// key-to-picture: milliseconds from an XTEST press of T to the first picture on the screen
// that shows the other drawing mode of starfield-basic (streaks or dots), for bench/x11-figures.sh.
// Baseline: the same program's Windows build under Wine, measured the same way in the same run.
//   key-to-picture X Y W H PRESSES   the window's area on $DISPLAY's screen (as screen-probe
//                                    launch prints it), already showing its stars, the
//                                    pointer moved into it so the keys go there; prints each
//                                    time, how long one read of the screen takes (the
//                                    figure's resolution), then "median MS p90 MS"
// The mode is told by the share of lit pixels with a lit neighbour: a dot stands alone, a
// streak's pixels touch. Presses are spaced by an uneven pause so they meet every phase of
// the refresh.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "screen_grab.h"

namespace {

using Clock = std::chrono::steady_clock;

// True for streaks, false for dots, nothing when the window shows too few stars to tell.
std::optional<bool> Streaks(Display* display, const Area& a) {
    std::vector<uint32_t> pixels = Grab(display, a);
    if (pixels.empty()) return std::nullopt;
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < a.width && y < a.height &&
               pixels[size_t(y) * size_t(a.width) + size_t(x)] != 0;
    };
    long count = 0, touching = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!lit(x, y)) continue;
            ++count;
            touching += lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1) ||
                        lit(x - 1, y - 1) || lit(x + 1, y + 1) || lit(x - 1, y + 1) || lit(x + 1, y - 1);
        }
    if (count < 50) return std::nullopt;
    return touching * 2 > count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: key-to-picture X Y W H PRESSES\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler(IgnoreErrors);
    Area window{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    // A band across the middle: enough stars to tell the mode, and read back in well under
    // a millisecond, so the figure is the program's and not the reads'.
    Area area = window;
    area.height = std::min(window.height, 64);
    area.y += (window.height - area.height) / 2;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, window.x + window.width / 2,
                 window.y + window.height / 2);
    KeyCode t = XKeysymToKeycode(display, XK_t);
    std::srand(unsigned(getpid()));
    std::vector<double> times;
    for (int press = 0; press < std::atoi(argv[5]); ++press) {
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
    // The figure's resolution: one read of the band.
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) Streaks(display, area);
    std::printf("read %.2f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 20);
    std::sort(times.begin(), times.end());
    std::printf("median %.1f p90 %.1f\n", times[times.size() / 2], times[times.size() * 9 / 10]);
    return 0;
}
