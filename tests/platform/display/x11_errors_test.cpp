// How X errors are sorted: a refused request about a window of another client is ignored.
// The fatal side, a window of the program's own destroyed by another client, runs against
// a real window in x11_window_test.cpp.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "x11_errors.h"

namespace {

constexpr unsigned long kOwnWindow = 0x400002;
constexpr unsigned long kManagersFrame = 0x200eee;

XErrorHandler InstalledHandler() {
    display::x11::SortErrors();
    XErrorHandler handler = XSetErrorHandler(nullptr);
    XSetErrorHandler(handler);
    return handler;
}

XErrorEvent ErrorAbout(unsigned long window, unsigned char code) {
    XErrorEvent error{};
    error.type = 0;
    error.resourceid = window;
    error.error_code = code;
    error.request_code = X_TranslateCoords;
    return error;
}

// The handler returns only for what it ignores; the display is not read on that path.
TEST(X11Errors, AGoneWindowOfAnotherClientIsIgnored) {
    XErrorHandler handler = InstalledHandler();
    display::x11::OwnWindow(kOwnWindow);
    for (unsigned char code : {BadWindow, BadDrawable}) {
        XErrorEvent error = ErrorAbout(kManagersFrame, code);
        EXPECT_EQ(handler(nullptr, &error), 0) << int(code);
    }
    display::x11::DisownWindow(kOwnWindow);
}

// A window the program has destroyed itself is no longer its own.
TEST(X11Errors, ADisownedWindowIsIgnored) {
    XErrorHandler handler = InstalledHandler();
    display::x11::OwnWindow(kOwnWindow);
    display::x11::DisownWindow(kOwnWindow);
    XErrorEvent error = ErrorAbout(kOwnWindow, BadWindow);
    EXPECT_EQ(handler(nullptr, &error), 0);
}

}  // namespace
