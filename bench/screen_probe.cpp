// screen-probe: what a program shows on an X screen, read back with XGetImage, for the
// whole-program figures of run-benchmarks.sh.
//   screen-probe launch COMMAND...        starts COMMAND, prints "PID MS": its pid and the
//                                         milliseconds until the 32 × 32 pixels at the screen's
//                                         centre show anything but black or white (the empty
//                                         window and the root pattern), or -1 after 10 s
//   screen-probe changes X Y W H SECONDS  pictures per second that differ from the one before
//   screen-probe text-speed X Y W H SECONDS
//                                         pixels per second the topmost row of white text moves
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Area {
    int x, y, width, height;
};

// The area's pixels as 0x00RRGGBB, or nothing when it cannot be read.
std::vector<uint32_t> Grab(Display* display, const Area& a) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), a.x, a.y, unsigned(a.width),
                              unsigned(a.height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    pixels.reserve(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

int Launch(Display* display, char** command) {
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int width = DisplayWidth(display, DefaultScreen(display));
    int height = DisplayHeight(display, DefaultScreen(display));
    Area centre{width / 2 - 16, height / 2 - 16, 32, 32};
    double shown = -1;
    while (SecondsSince(start) < 10) {
        for (uint32_t p : Grab(display, centre))
            if (p != 0 && p != 0xFFFFFF) shown = SecondsSince(start) * 1000;
        if (shown >= 0) break;
        usleep(500);
    }
    std::printf("%d %.0f\n", int(child), shown);
    return 0;
}

int Changes(Display* display, const Area& area, double seconds) {
    Clock::time_point start = Clock::now();
    std::vector<uint32_t> last = Grab(display, area);
    long changes = 0;
    while (SecondsSince(start) < seconds) {
        std::vector<uint32_t> now = Grab(display, area);
        if (now != last) ++changes;
        last = std::move(now);
    }
    std::printf("%.1f\n", double(changes) / SecondsSince(start));
    return 0;
}

// The first row with at least eight white pixels: the top of the text block (a white star is a
// dot or a short streak).
int TextTop(Display* display, const Area& area) {
    std::vector<uint32_t> pixels = Grab(display, area);
    for (int y = 0; y < area.height && !pixels.empty(); ++y) {
        int white = 0;
        for (int x = 0; x < area.width; ++x)
            white += pixels[size_t(y) * size_t(area.width) + size_t(x)] == 0xFFFFFF;
        if (white >= 8) return y;
    }
    return -1;
}

int TextSpeed(Display* display, const Area& area, double seconds) {
    Clock::time_point start = Clock::now();
    int first = TextTop(display, area);
    usleep(useconds_t(seconds * 1e6));
    int last = TextTop(display, area);
    double elapsed = SecondsSince(start);
    if (first < 0 || last < 0) {
        std::printf("n/a\n");
        return 0;
    }
    std::printf("%.1f\n", std::abs(last - first) / elapsed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen-probe: cannot open the display\n");
        return 1;
    }
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "launch" && argc > 2) return Launch(display, argv + 2);
    if ((mode == "changes" || mode == "text-speed") && argc == 7) {
        Area area{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        double seconds = std::atof(argv[6]);
        return mode == "changes" ? Changes(display, area, seconds) : TextSpeed(display, area, seconds);
    }
    std::fprintf(stderr, "usage: screen-probe launch COMMAND... | changes|text-speed X Y W H SECONDS\n");
    return 2;
}
