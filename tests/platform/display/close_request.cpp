#include "close_request.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace {

// A WM_PROTOCOLS message for `window` naming `protocol`, as a window manager sends it.
XEvent ProtocolMessage(Display* x, Window window, const char* protocol) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, protocol, False));
    event.xclient.data.l[1] = CurrentTime;
    return event;
}

}  // namespace

bool SendCloseRequest(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent event = ProtocolMessage(x, window, "WM_DELETE_WINDOW");
    Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}

bool AnswersPing(const std::string& display, unsigned long window, std::chrono::milliseconds limit) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    const long stamp = 4242;
    XEvent event = ProtocolMessage(x, window, "_NET_WM_PING");
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    bool answered = false;
    auto end = std::chrono::steady_clock::now() + limit;
    while (!answered && std::chrono::steady_clock::now() < end) {
        while (!answered && XPending(x)) {
            XEvent reply;
            XNextEvent(x, &reply);
            answered = reply.type == ClientMessage && reply.xclient.window == root &&
                       reply.xclient.data.l[1] == stamp && Window(reply.xclient.data.l[2]) == window;
        }
        pollfd connection{ConnectionNumber(x), POLLIN, 0};
        if (!answered) poll(&connection, 1, 10);
    }
    XCloseDisplay(x);
    return answered;
}
