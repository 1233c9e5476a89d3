#include "cover_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

bool CoverAndUncoverScreen(const std::string& display, std::chrono::milliseconds covered) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    int screen = DefaultScreen(x);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x, screen);
    Window cover = XCreateWindow(x, RootWindow(x, screen), 0, 0, unsigned(DisplayWidth(x, screen)),
                                 unsigned(DisplayHeight(x, screen)), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x, cover);
    XSync(x, False);
    std::this_thread::sleep_for(covered);
    XDestroyWindow(x, cover);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}
