// screen-probe: what a program shows on an X screen, read back with XGetImage, for the
// whole-program figures of run-benchmarks.sh. It reads the screen only while it is asked a
// question, so a figure taken while it waits (CPU share) does not pay for its reads.
//   screen-probe launch NAME COMMAND...   starts COMMAND, prints "PID MS X Y W H": its pid, the
//                                         milliseconds until any pixel of the window named NAME
//                                         shows anything but black or white (the empty window),
//                                         or -1 after 20 s, and the window's area on the screen
//   screen-probe changes X Y W H SECONDS  pictures per second that differ from the one before
//   screen-probe text-speed X Y W H SECONDS
//                                         pixels per second the topmost row of white text moves,
//                                         from samples a twentieth of a second apart, leaving
//                                         out the steps around a turn of its direction
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "screen_grab.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first viewable window under `parent` named `name`, depth first.
std::optional<Window> FindWindow(Display* display, Window parent, const std::string& name) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &title) && title && name == title &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (title) XFree(title);
        if (!found) found = FindWindow(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

std::optional<Area> AreaOf(Display* display, Window window) {
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Area{x, y, attributes.width, attributes.height};
}

int Launch(Display* display, const std::string& name, char** command) {
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    std::optional<Area> area;
    double shown = -1;
    while (SecondsSince(start) < 20 && shown < 0) {
        std::optional<Window> window = FindWindow(display, DefaultRootWindow(display), name);
        area = window ? AreaOf(display, *window) : std::nullopt;
        if (area)
            for (uint32_t p : Grab(display, *area))
                if (p != 0 && p != 0xFFFFFF) {
                    shown = SecondsSince(start) * 1000;
                    break;
                }
        usleep(1000);
    }
    Area a = area.value_or(Area{0, 0, 0, 0});
    std::printf("%d %.0f %d %d %d %d\n", int(child), shown, a.x, a.y, a.width, a.height);
    return 0;
}

// A picture lasts at least a refresh (1/60 s): reads twice as often see each one.
int Changes(Display* display, const Area& area, double seconds) {
    Clock::time_point start = Clock::now();
    std::vector<uint32_t> last = Grab(display, area);
    long changes = 0;
    while (SecondsSince(start) < seconds) {
        usleep(4000);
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

int Sign(int v) { return (v > 0) - (v < 0); }

// A step whose neighbours move the same way as it does lies away from any turn or jump of the
// text, so the distance it moved is all in one direction.
int TextSpeed(Display* display, const Area& area, double seconds) {
    struct Sample {
        double at;
        int top;
    };
    std::vector<Sample> samples;
    Clock::time_point start = Clock::now();
    while (SecondsSince(start) < seconds) {
        int top = TextTop(display, area);
        if (top >= 0) samples.push_back({SecondsSince(start), top});
        usleep(50000);
    }
    double moved = 0, time = 0;
    for (size_t i = 1; i + 2 < samples.size(); ++i) {
        int before = samples[i].top - samples[i - 1].top, step = samples[i + 1].top - samples[i].top;
        int after = samples[i + 2].top - samples[i + 1].top;
        if (Sign(step) == 0 || Sign(before) != Sign(step) || Sign(after) != Sign(step)) continue;
        moved += std::abs(step);
        time += samples[i + 1].at - samples[i].at;
    }
    if (time <= 0) {
        std::printf("n/a\n");
        return 0;
    }
    std::printf("%.1f\n", moved / time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen-probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "launch" && argc > 3) return Launch(display, argv[2], argv + 3);
    if ((mode == "changes" || mode == "text-speed") && argc == 7) {
        Area area{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        double seconds = std::atof(argv[6]);
        return mode == "changes" ? Changes(display, area, seconds) : TextSpeed(display, area, seconds);
    }
    std::fprintf(stderr, "usage: screen-probe launch NAME COMMAND... | changes|text-speed X Y W H SECONDS\n");
    return 2;
}
