// The X11 framebuffer on virtual X servers of each depth: XRGB pixels as the server reads
// them back from the window (channels cut to their top bits, or widened by repeating them),
// and a window whose pixels index a colour map refused with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "x11_framebuffer.h"
#include "x_test_support.h"

#include <X11/Xutil.h>

namespace {

using namespace xtest;

// One connection for a test's windows: a server may refuse a connection made right after
// another one closed.
struct Connection {
    Display* x;
    explicit Connection(const std::string& display) : x(XOpenDisplay(display.c_str())) {}
    ~Connection() {
        if (x) XCloseDisplay(x);
    }
};

// A mapped 4 x 1 window of the first visual of this class and depth; 0 without one.
Window MapTestWindow(Display* x, int visualClass, int depth) {
    XVisualInfo info;
    if (!x || !XMatchVisualInfo(x, DefaultScreen(x), depth, visualClass, &info)) return 0;
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(x, DefaultRootWindow(x), info.visual, AllocNone);
    attributes.border_pixel = 0;
    Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 4, 1, 0, depth, InputOutput, info.visual,
                                  CWColormap | CWBorderPixel, &attributes);
    XMapWindow(x, window);
    XSync(x, False);
    return window;
}

struct DepthCase {
    int depth;
    uint32_t white, orange;  // what 0x00FFFFFF and 0x00FF8001 become
};

TEST(X11Framebuffer, PixelsReachTheServerInTheWindowsFormat) {
    const DepthCase cases[] = {
        {24, 0xFFFFFF, 0xFF8001},
        {30, 0x3FFFFFFF, 0x3FF80804},  // 0x3FF, 0x202, 0x004: eight bits repeated into ten
        {16, 0xFFFF, 0xFC00},          // 5-6-5: the top bits
        {15, 0x7FFF, 0x7E00},          // 5-5-5
        {8, 0xFF, 0x27},               // blue 2, green 3, red 3 bits, red lowest
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        VirtualDisplay display(c.depth);
        ASSERT_TRUE(display.Running());
        Connection connection(display.Name());
        Window window = MapTestWindow(connection.x, TrueColor, c.depth);
        ASSERT_NE(window, 0u);
        std::string why;
        auto framebuffer = display::x11::Framebuffer::Create(connection.x, window, 4, 1, why);
        ASSERT_TRUE(framebuffer) << why;

        gdi::Surface client(4, 1);
        client.pixels = {0x000000, 0xFFFFFF, 0xFF8001, 0x000000};
        framebuffer->Present(client, client.Bounds(), true);
        XImage* image = XGetImage(connection.x, window, 0, 0, 4, 1, AllPlanes, ZPixmap);
        ASSERT_TRUE(image);
        EXPECT_EQ(XGetPixel(image, 0, 0), 0u);
        EXPECT_EQ(XGetPixel(image, 1, 0), c.white);
        EXPECT_EQ(XGetPixel(image, 2, 0), c.orange);
        XDestroyImage(image);
    }
}

TEST(X11Framebuffer, AWindowWhosePixelsIndexAColourMapIsRefusedWithItsReason) {
    VirtualDisplay display(8);
    ASSERT_TRUE(display.Running());
    Connection connection(display.Name());
    ASSERT_TRUE(connection.x);
    for (int visualClass : {StaticGray, GrayScale, StaticColor, PseudoColor}) {
        SCOPED_TRACE("visual class " + std::to_string(visualClass));
        Window window = MapTestWindow(connection.x, visualClass, 8);
        ASSERT_NE(window, 0u);
        std::string why;
        EXPECT_FALSE(display::x11::Framebuffer::Create(connection.x, window, 4, 1, why));
        EXPECT_EQ(why, "the screen's depth-8 pixels are colour-map indices");
    }
    Window direct = MapTestWindow(connection.x, DirectColor, 8);
    ASSERT_NE(direct, 0u);
    std::string why;
    EXPECT_TRUE(display::x11::Framebuffer::Create(connection.x, direct, 4, 1, why)) << why;
}

}  // namespace
