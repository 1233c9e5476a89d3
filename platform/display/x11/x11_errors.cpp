#include "x11_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace display::x11 {
namespace {

// Read inside the error handler, which may make no requests: a plain list.
std::vector<unsigned long> ownWindows;

[[noreturn]] void WriteAndExit(const char* line) {
    ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
    (void)ignored;
    _exit(1);
}

[[noreturn]] int DisplayLost(Display*) {
    WriteAndExit("starfield: the connection to the display was lost\n");
}

bool Own(unsigned long window) {
    return std::find(ownWindows.begin(), ownWindows.end(), window) != ownWindows.end();
}

// The backend's requests whose errors it expects install their own handler for the call;
// this one hears the rest, where Xlib's default would print its report and exit.
[[noreturn]] void ExitWithError(Display* display, int code) {
    char name[80] = "";
    XGetErrorText(display, code, name, sizeof name);
    char line[160];
    std::snprintf(line, sizeof line, "starfield: the connection to the display failed (X error: %s)\n", name);
    WriteAndExit(line);
}

int DisplayRefused(Display* display, XErrorEvent* error) {
    bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutAWindow && !Own(error->resourceid)) return 0;
    ExitWithError(display, error->error_code);
}

}  // namespace

void SortErrors() {
    XSetIOErrorHandler(DisplayLost);
    XSetErrorHandler(DisplayRefused);
}

void OwnWindow(unsigned long window) { ownWindows.push_back(window); }

void DisownWindow(unsigned long window) { std::erase(ownWindows, window); }

void OwnWindowDestroyed(Display* display) { ExitWithError(display, BadWindow); }

}  // namespace display::x11
