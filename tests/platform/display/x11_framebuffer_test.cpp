// The X11 framebuffer on virtual X servers: XRGB pixels as the server reads them back from
// the window at each depth (channels cut to their top bits, or widened by repeating them),
// a window whose pixels index a colour map refused with its reason, changes the server must
// get (the right end of a row, the second of two presents back to back) with nothing sent back
// for them, and a server that
// would read another process's shared memory.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A mapped window of the first visual of this class and depth; 0 without one.
Window MapTestWindow(Display* x, int visualClass, int depth, unsigned width = 4, unsigned height = 1) {
    XVisualInfo info;
    if (!x || !XMatchVisualInfo(x, DefaultScreen(x), depth, visualClass, &info)) return 0;
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(x, DefaultRootWindow(x), info.visual, AllocNone);
    attributes.border_pixel = 0;
    Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, width, height, 0, depth, InputOutput,
                                  info.visual, CWColormap | CWBorderPixel, &attributes);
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

// The window's pixels as the server has them, 0x00RRGGBB at depth 24.
std::vector<uint32_t> ServerPixels(Display* x, Window window, unsigned width, unsigned height) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(x, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned i = 0; i < width; ++i) pixels.push_back(uint32_t(XGetPixel(image, int(i), int(y))));
    XDestroyImage(image);
    return pixels;
}

constexpr unsigned kWide = 67, kRows = 3;  // a row longer than any vector the compare may use

struct ServerCase {
    const char* what;
    bool shared;
};
constexpr ServerCase kServers[] = {{"MIT-SHM", true}, {"plain images", false}};

// A kWide x kRows window on a server of its own, and its framebuffer.
struct WideWindow {
    VirtualDisplay server;
    Connection connection;
    Window window = 0;
    std::unique_ptr<display::x11::Framebuffer> framebuffer;
    std::string why;

    explicit WideWindow(const ServerCase& c)
        : server(24,
                 c.shared ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"}),
          connection(server.Name()) {
        window = server.Running() ? MapTestWindow(connection.x, TrueColor, 24, kWide, kRows) : 0;
        if (window) framebuffer = display::x11::Framebuffer::Create(connection.x, window, kWide, kRows, why);
    }
    // Presents and waits until the server has taken what it was sent.
    void Present(const gdi::Surface& client, const RECT& changed, bool whole) {
        framebuffer->Present(client, changed, whole);
        XSync(connection.x, False);
    }
    std::vector<uint32_t> Shown() const { return ServerPixels(connection.x, window, kWide, kRows); }
};

TEST(X11Framebuffer, AChangeAtTheRightEndOfARowReachesTheServer) {
    for (const ServerCase& server : kServers) {
        WideWindow w(server);
        ASSERT_TRUE(w.framebuffer) << server.what << ": " << w.why;
        EXPECT_EQ(w.framebuffer->Shared(), server.shared) << server.what;
        gdi::Surface client(kWide, kRows);
        client.pixels.assign(kWide * kRows, 0x203040);
        w.Present(client, client.Bounds(), true);

        // Said changed as the whole picture, and as that pixel alone.
        const RECT pixelRect{LONG(kWide - 1), 1, LONG(kWide), 2};
        for (RECT changed : {client.Bounds(), pixelRect}) {
            SCOPED_TRACE(std::string(server.what) + (changed.left ? ", the pixel" : ", the whole picture"));
            uint32_t& last = client.pixels[kWide + kWide - 1];
            last = last == 0xFF8000 ? 0x00FF80 : 0xFF8000;
            w.Present(client, changed, false);
            EXPECT_EQ(w.Shown(), client.pixels);
        }
    }
}

// Nothing comes back for a put, so a program that presents is not woken for it.
TEST(X11Framebuffer, APresentBringsNothingBackFromTheServer) {
    for (const ServerCase& server : kServers) {
        WideWindow w(server);
        ASSERT_TRUE(w.framebuffer) << server.what << ": " << w.why;
        gdi::Surface client(kWide, kRows);
        client.pixels.assign(kWide * kRows, 0x607080);
        w.Present(client, client.Bounds(), true);
        client.pixels[1] = 0xFFFFFF;
        w.Present(client, client.Bounds(), false);
        ASSERT_EQ(w.Shown(), client.pixels) << server.what;
        EXPECT_EQ(XPending(w.connection.x), 0) << server.what;
    }
}

// The second is written while the server may not have read the first; the server ends up
// with the second.
TEST(X11Framebuffer, OfTwoPresentsBackToBackTheServerEndsUpWithTheSecond) {
    for (const ServerCase& server : kServers) {
        WideWindow w(server);
        ASSERT_TRUE(w.framebuffer) << server.what << ": " << w.why;
        gdi::Surface first(kWide, kRows), second(kWide, kRows);
        first.pixels.assign(kWide * kRows, 0x112233);
        second.pixels.assign(kWide * kRows, 0x445566);
        second.pixels[kWide] = 0xFFFFFF;
        w.framebuffer->Present(first, first.Bounds(), true);
        w.framebuffer->Present(second, second.Bounds(), false);
        XSync(w.connection.x, False);
        EXPECT_EQ(w.Shown(), second.pixels) << server.what;
    }
}

// The server in an IPC namespace of its own, holding a segment with the id the program's
// first segment gets in a namespace of its own (0): the server would attach that one. The
// program's pixels still reach it, as plain images.
TEST(X11Framebuffer, AServerThatWouldReadAnotherSegmentGetsPlainImages) {
    VirtualDisplay display(
        24, {}, {"unshare", "--ipc", "sh", "-c", "ipcmk -M 4000000 >/dev/null && exec \"$@\"", "sh"});
    ASSERT_TRUE(display.Running());
    // In a child, since the namespace cannot be left again: 0 when the pixels arrived as
    // plain images, 1 when they did not, 2 when the fixture failed, 3 when they went through
    // shared memory.
    pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWIPC) != 0) _exit(2);
        Connection connection(display.Name());
        Window window = MapTestWindow(connection.x, TrueColor, 24, kWide, kRows);
        std::string why;
        auto framebuffer =
            window ? display::x11::Framebuffer::Create(connection.x, window, kWide, kRows, why) : nullptr;
        if (!framebuffer) _exit(2);
        gdi::Surface client(kWide, kRows);
        client.pixels.assign(kWide * kRows, 0x80C0E0);
        framebuffer->Present(client, client.Bounds(), true);
        XSync(connection.x, False);
        bool arrived = ServerPixels(connection.x, window, kWide, kRows) == client.pixels;
        _exit(!arrived ? 1 : framebuffer->Shared() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the pixels did not arrive; 2: no window; 3: still shared";
}

}  // namespace
