// Prints where the native backends place each evdev keycode given, one line per keycode:
// "KEYCODE SCANCODE EXTENDED" (0 or 1), for the browser tests to compare the page's with.
#include <cstdio>
#include <cstdlib>

#include "layout_keys.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        unsigned int keycode = unsigned(std::strtoul(argv[i], nullptr, 10));
        display::KeyPlace place = display::PlaceOfKeycode(keycode);
        std::printf("%u %u %d\n", keycode, unsigned(place.scanCode), place.extended ? 1 : 0);
    }
    return 0;
}
