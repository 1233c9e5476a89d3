// The screen's mode from a shell, for the tests of whole programs: `screen-mode rate HZ`
// switches to a mode of that rate, `screen-mode off` leaves the first output without a CRTC.
// Exit code 0 when the server made the change.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "refresh_rate_change.h"

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 2;
    if (argc == 2 && std::strcmp(argv[1], "off") == 0) return SwitchOutputOff(display) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "rate") == 0)
        return SetRefreshRate(display, std::atoi(argv[2])) ? 0 : 1;
    std::fprintf(stderr, "usage: screen-mode rate HZ | off\n");
    return 2;
}
