// X11 display backend, on Xlib and its extensions alone (MIT-SHM, RANDR, XKB).
//
// Serves: real runs on an X server (DISPLAY). Each top-level window is an X window of
// exactly the client size (x11_window.cpp: fixed size, only a close button, title, icon,
// class), its frame (the window manager's, or none) centred where the window system puts
// its frame. Keys and focus come from the server's own events (x11_keys.cpp): every
// transition with the server's modifiers, auto-repeat as presses without releases, focus
// changes with the keys held then. The window manager's close request is a close request.
// Pictures go out through an image in the window's format (x11_framebuffer.cpp: shared
// memory where the server can read the program's own, any true-colour depth): only the
// rows of the changed rectangle that differ from what the server has, nothing while the
// window is unmapped (minimised, hidden) or fully covered, and the whole picture again when
// it is exposed, uncovered or restored. Presents never wait, neither for the server to take
// them nor to have read them; the window system paces them
// at the refresh rate RANDR tells as it changes (x11_refresh_rate.cpp). X errors are sorted
// in x11_errors.cpp (a lost connection ends the process with one line, exit 1); a display
// that cannot be opened is told in one line by x11_connection.cpp.
// Limitations: no mouse input, no resizing, one refresh rate for all windows.
// Dependencies: Xlib, Xext (MIT-SHM), Xrandr.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "display/display.h"
#include "x11_connection.h"
#include "x11_errors.h"
#include "x11_framebuffer.h"
#include "x11_keys.h"
#include "x11_refresh_rate.h"
#include "x11_window.h"

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

struct XWindow {
    ::Window id = 0;
    int32_t width = 0;
    int32_t height = 0;
    POINT frameCentre{};                            // of the window system's frame, on the screen
    bool placed = false;                            // moved to its place with the real frame
    bool mapped = false;                            // as the server last said
    bool covered = false;                           // fully obscured
    std::string title;                              // given to the server once mapped
    const gdi::Surface* client = nullptr;           // the window system's pixels, from the last present
    std::unique_ptr<x11::Framebuffer> framebuffer;  // what the server reads
    bool wholeDue = true;                           // the screen lacks part of the last picture
};

class X11Backend final : public Backend {
public:
    ~X11Backend() override {
        for (auto& [handle, w] : windows_) Destroy(w);
        windows_.clear();
        refreshRate_.reset();
        keys_.reset();
        if (x_) XCloseDisplay(x_);
    }

    bool Start() {
        x_ = x11::OpenConnection();
        if (!x_) return false;
        x11::SortErrors();
        // Held keys repeat as presses alone, so a repeat is never a release and a press.
        XkbSetDetectableAutoRepeat(x_, True, nullptr);
        atoms_ = std::make_unique<x11::Atoms>(x_);
        keys_ = std::make_unique<X11Keys>(x_);
        refreshRate_ = std::make_unique<x11::RefreshRateWatch>(x_);
        start_ = Clock::now();
        return true;
    }

    RECT WorkArea() const override {
        Screen* screen = DefaultScreenOfDisplay(x_);
        RECT area{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
        Atom property = XInternAtom(x_, "_NET_WORKAREA", True);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (property != None &&
            XGetWindowProperty(x_, DefaultRootWindow(x_), property, 0, 4, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32 && count == 4) {
            const long* v = reinterpret_cast<const long*>(data);
            if (v[2] > 0 && v[3] > 0)
                area = RECT{LONG(v[0]), LONG(v[1]), LONG(v[0] + v[2]), LONG(v[1] + v[3])};
        }
        if (data) XFree(data);
        return area;
    }

    uint64_t Now() const override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }

    uint32_t RefreshRate() const override { return refreshRate_->Rate() ? refreshRate_->Rate() : 60; }

    bool AddWindow(HWND handle, int32_t width, int32_t height, POINT, const RECT& frame) override {
        XWindow w;
        w.width = std::max(width, 1);
        w.height = std::max(height, 1);
        w.frameCentre = POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
        // Until a window manager tells its frame, the client area takes the frame's place.
        w.id = x11::CreateTopLevel(x_, *atoms_, ClientOriginIn(w, x11::FrameExtents{}), w.width, w.height);
        x11::OwnWindow(w.id);
        std::string why;
        w.framebuffer = x11::Framebuffer::Create(x_, w.id, w.width, w.height, why);
        if (!w.framebuffer) {
            std::fprintf(stderr, "starfield: the screen cannot show the picture: %s\n", why.c_str());
            ExitProcess(1);
        }
        windows_[handle] = std::move(w);
        return true;
    }

    void RemoveWindow(HWND handle) override {
        auto it = windows_.find(handle);
        if (it == windows_.end()) return;
        Destroy(it->second);
        windows_.erase(it);
        Send();
    }

    void ShowWindow(HWND handle, bool visible) override {
        XWindow* w = Find(handle);
        if (!w) return;
        if (visible) {
            XMapWindow(x_, w->id);
        } else {
            XWithdrawWindow(x_, w->id, DefaultScreen(x_));
            w->mapped = false;
        }
        w->wholeDue = true;
        Send();
    }

    // The title goes to the server once the window manager has mapped the window, so a
    // window found by its title is one it manages (and can close).
    void SetTitle(HWND handle, const std::string& title) override {
        XWindow* w = Find(handle);
        if (!w) return;
        w->title = title;
        if (!w->mapped) return;
        x11::SetTitle(x_, *atoms_, w->id, title);
        Send();
    }

    void SetIcon(HWND handle, const IconImage* image) override {
        XWindow* w = Find(handle);
        if (!w || !image || image->argb.empty()) return;
        x11::SetIcon(x_, *atoms_, w->id, *image);
        Send();
    }

    void Present(HWND handle, const gdi::Surface& client, const RECT& changed, uint64_t) override {
        XWindow* w = Find(handle);
        if (!w) return;
        w->client = &client;
        Show(*w, changed);
    }

    void Poll(std::vector<InputEvent>& events) override {
        // One read of the connection; what it brought, and what replies brought along, is
        // taken without reading again. The connection is read when the last wait found it
        // readable, or a millisecond after it was last seen empty: a program that never waits
        // still takes input at once, and a timer's wake-up reads no empty socket.
        Clock::time_point now = Clock::now();
        if (readable_ || now - seenEmpty_ >= kReadInterval) {
            XEventsQueued(x_, QueuedAfterReading);
            seenEmpty_ = now;
            readable_ = false;
        }
        while (XEventsQueued(x_, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            Take(event, events);
        }
    }

    void Wait(std::optional<uint64_t> until) override {
        // Requests made without a flush of their own (a reply to the window manager's ping)
        // go out before the thread sleeps; the flush may read events while the server is
        // slow to take them.
        if (NextRequest(x_) != firstUnsent_) Send();
        if (XEventsQueued(x_, QueuedAlready)) return;
        timespec left{};
        if (until) {
            auto deadline = start_ + std::chrono::milliseconds(*until);
            auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (wait <= 0) return;
            left = timespec{time_t(wait / 1000000000), long(wait % 1000000000)};
        }
        pollfd connection{ConnectionNumber(x_), POLLIN, 0};
        readable_ = ppoll(&connection, 1, until ? &left : nullptr, nullptr) != 0;
        if (!readable_) seenEmpty_ = Clock::now();
    }

private:
    void Destroy(XWindow& w) {
        x11::DisownWindow(w.id);
        w.framebuffer.reset();
        XDestroyWindow(x_, w.id);
    }

    void Take(XEvent& event, std::vector<InputEvent>& events) {
        if (refreshRate_->Changed(event) || keys_->TakeLayoutChange(event)) return;
        switch (event.type) {
            case KeyPress:
            case KeyRelease:
            case FocusIn:
            case FocusOut:
            case KeymapNotify: TakeKeysAndFocus(event, events); return;
            case ClientMessage: TakeMessage(event.xclient, events); return;
        }
        auto [handle, w] = WindowOf(event.xany.window);
        if (!w) return;
        switch (event.type) {
            case MapNotify:
                w->mapped = true;
                x11::SetTitle(x_, *atoms_, w->id, w->title);
                if (!w->placed) Place(*w);
                ShowWhole(*w);
                break;
            case UnmapNotify: w->mapped = false; break;
            case DestroyNotify: x11::OwnWindowDestroyed(x_);
            case VisibilityNotify: {
                bool wasCovered = w->covered;
                w->covered = event.xvisibility.state == VisibilityFullyObscured;
                if (wasCovered && !w->covered) ShowWhole(*w);
                break;
            }
            case Expose:
                if (event.xexpose.count == 0) ShowWhole(*w);
                break;
            case PropertyNotify:
                if (event.xproperty.atom == atoms_->frameExtents && w->mapped && !w->placed) Place(*w);
                break;
        }
    }

    // The window manager's close request, and its check that the program still answers.
    void TakeMessage(XClientMessageEvent& message, std::vector<InputEvent>& events) {
        if (message.message_type != atoms_->protocols || message.format != 32) return;
        Atom protocol = Atom(message.data.l[0]);
        if (protocol == atoms_->deleteWindow) {
            if (HWND handle = WindowOf(message.window).first) {
                InputEvent input;
                input.kind = InputEvent::Kind::Close;
                input.window = handle;
                events.push_back(input);
            }
        } else if (protocol == atoms_->ping) {
            Window root = DefaultRootWindow(x_);
            message.window = root;
            XSendEvent(x_, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       reinterpret_cast<XEvent*>(&message));
        }
    }

    // The server's own key and focus events, in the order it sent them. A focus change
    // made by a keyboard grab (the window manager's Alt+Tab) is not one yet; the keys held
    // when the focus comes in arrive in the KeymapNotify that follows its FocusIn.
    void TakeKeysAndFocus(const XEvent& event, std::vector<InputEvent>& events) {
        auto real = [](const XFocusChangeEvent& focus) {
            return focus.mode != NotifyGrab && focus.mode != NotifyUngrab && focus.detail != NotifyInferior &&
                   focus.detail != NotifyPointer;
        };
        switch (event.type) {
            case KeyPress:
            case KeyRelease:
                if (HWND handle = WindowOf(event.xkey.window).first)
                    keys_->KeyEvents(event.xkey, handle, events);
                break;
            case FocusIn:
                if (real(event.xfocus)) focusComing_ = WindowOf(event.xfocus.window).first;
                break;
            case KeymapNotify:
                if (focusComing_) {
                    InputEvent input = keys_->FocusGained(event.xkeymap);
                    input.window = focusComing_;
                    events.push_back(input);
                    focusComing_ = nullptr;
                }
                break;
            case FocusOut:
                if (HWND handle = WindowOf(event.xfocus.window).first; handle && real(event.xfocus)) {
                    if (focusComing_ == handle) focusComing_ = nullptr;
                    InputEvent input;
                    input.kind = InputEvent::Kind::FocusLost;
                    input.window = handle;
                    events.push_back(input);
                }
                break;
        }
    }

    // The screen lost the picture; the window system need not repaint.
    void ShowWhole(XWindow& w) {
        w.wholeDue = true;
        if (w.client) Show(w, w.client->Bounds());
    }

    // Nothing while the window cannot be seen; the whole picture once it can again.
    void Show(XWindow& w, const RECT& rect) {
        if (!w.mapped || w.covered) {
            w.wholeDue = true;
            return;
        }
        if (w.framebuffer->Present(*w.client, w.wholeDue ? w.client->Bounds() : rect, w.wholeDue)) Send();
        w.wholeDue = false;
    }

    // Xlib's flush reads the connection too, even with nothing to send; so it is made only
    // where requests wait, and notes where they end.
    void Send() {
        XFlush(x_);
        firstUnsent_ = NextRequest(x_);
    }

    static POINT ClientOriginIn(const XWindow& w, const x11::FrameExtents& e) {
        return POINT{LONG(w.frameCentre.x - (e.left + w.width + e.right) / 2 + e.left),
                     LONG(w.frameCentre.y - (e.top + w.height + e.bottom) / 2 + e.top)};
    }

    // With a window manager the whole frame takes the window system's frame's place. The
    // frame is known once the window is managed; the manager puts the frame's corner where
    // the window is moved to.
    void Place(XWindow& w) {
        x11::FrameExtents extents = x11::FrameExtentsOf(x_, *atoms_, w.id);
        if (!extents.Any()) return;
        w.placed = true;
        POINT origin = ClientOriginIn(w, extents);
        XMoveWindow(x_, w.id, int(origin.x - extents.left), int(origin.y - extents.top));
        Send();
    }

    XWindow* Find(HWND handle) {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : &it->second;
    }

    std::pair<HWND, XWindow*> WindowOf(::Window id) {
        for (auto& [handle, w] : windows_)
            if (w.id == id) return {handle, &w};
        return {nullptr, nullptr};
    }

    Display* x_ = nullptr;
    std::unique_ptr<x11::Atoms> atoms_;
    std::map<HWND, XWindow> windows_;
    Clock::time_point start_;
    unsigned long firstUnsent_ = 0;  // NextRequest at the last flush: requests from it on wait
    static constexpr std::chrono::milliseconds kReadInterval{1};
    bool readable_ = true;         // the last wait ended on the connection (or was interrupted)
    Clock::time_point seenEmpty_;  // when the connection was last read or found empty
    std::unique_ptr<X11Keys> keys_;
    HWND focusComing_ = nullptr;  // FocusIn seen, its KeymapNotify not yet
    std::unique_ptr<x11::RefreshRateWatch> refreshRate_;
};

}  // namespace

std::unique_ptr<Backend> OpenX11Backend() {
    auto backend = std::make_unique<X11Backend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace display
