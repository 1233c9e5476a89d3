#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace display::x11 {
namespace {

// The screen's own visual when it is true-colour, else a true-colour one of the same depth:
// a direct-colour window shows its colours only while a window manager installs its
// colour map. Without either, the screen's own (the framebuffer refuses what it cannot
// convert).
Visual* ChooseVisual(Display* x, int& depth) {
    int screen = DefaultScreen(x);
    depth = DefaultDepth(x, screen);
    Visual* visual = DefaultVisual(x, screen);
    if (visual->c_class == TrueColor) return visual;
    XVisualInfo info;
    if (XMatchVisualInfo(x, screen, depth, TrueColor, &info)) return info.visual;
    return visual;
}

// The program's name, as the menu entries name its window class.
std::string ProgramName() {
    std::string path;
    if (char* link = realpath("/proc/self/exe", nullptr)) {
        path = link;
        std::free(link);
    }
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "starfield" : name;
}

void SetFixedSize(Display* x, Window window, POINT origin, int32_t width, int32_t height) {
    XSizeHints* size = XAllocSizeHints();
    if (!size) return;
    size->flags = PPosition | PMinSize | PMaxSize | PWinGravity;
    size->x = int(origin.x);
    size->y = int(origin.y);
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    size->win_gravity = NorthWestGravity;
    XSetWMNormalHints(x, window, size);
    XFree(size);
}

void SetClass(Display* x, Window window) {
    std::string name = ProgramName();
    XClassHint* hint = XAllocClassHint();
    if (!hint) return;
    hint->res_name = name.data();
    hint->res_class = name.data();
    XSetClassHint(x, window, hint);
    XFree(hint);
}

// The process and its machine, by which a window manager ends a program that stopped
// answering its pings.
void SetProcess(Display* x, const Atoms& atoms, Window window) {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(x, window, &machine);
    }
    long pid = getpid();
    XChangeProperty(x, window, atoms.pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
}

// Move and close only; border, title and window menu.
void AskForCloseButtonOnly(Display* x, const Atoms& atoms, Window window) {
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kMove = 4, kClose = 32;
    constexpr long kBorder = 2, kTitle = 8, kMenu = 16;
    long hints[5] = {kFunctionsAndDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    XChangeProperty(x, window, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

void AppendUtf8(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += char(c);
        return;
    }
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
}

}  // namespace

Atoms::Atoms(Display* x) {
    const char* names[] = {"WM_PROTOCOLS",       "WM_DELETE_WINDOW", "_NET_WM_PING",
                           "_NET_FRAME_EXTENTS", "_NET_WM_NAME",     "UTF8_STRING",
                           "_NET_WM_ICON",       "_MOTIF_WM_HINTS",  "_NET_WM_PID"};
    Atom* atoms[] = {&protocols,  &deleteWindow, &ping,       &frameExtents, &netWmName,
                     &utf8String, &netWmIcon,    &motifHints, &pid};
    constexpr int kCount = sizeof names / sizeof names[0];
    static_assert(kCount == sizeof atoms / sizeof atoms[0]);
    Atom found[kCount] = {};
    XInternAtoms(x, const_cast<char**>(names), kCount, False, found);
    for (int i = 0; i < kCount; ++i) *atoms[i] = found[i];
}

Window CreateTopLevel(Display* x, const Atoms& atoms, POINT origin, int32_t width, int32_t height) {
    int depth = 0;
    Visual* visual = ChooseVisual(x, depth);
    Window root = DefaultRootWindow(x);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.colormap = XCreateColormap(x, root, visual, AllocNone);
    attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | KeymapStateMask | ExposureMask |
                            VisibilityChangeMask | StructureNotifyMask | PropertyChangeMask;
    Window window = XCreateWindow(x, root, int(origin.x), int(origin.y), unsigned(width), unsigned(height), 0,
                                  depth, InputOutput, visual,
                                  CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    if (!window) return 0;
    SetFixedSize(x, window, origin, width, height);
    SetClass(x, window);
    SetProcess(x, atoms, window);
    AskForCloseButtonOnly(x, atoms, window);
    Atom protocols[] = {atoms.deleteWindow, atoms.ping};
    XSetWMProtocols(x, window, protocols, 2);
    // Keys go to the window the manager gives the focus to.
    XWMHints* wm = XAllocWMHints();
    if (wm) {
        wm->flags = InputHint | StateHint;
        wm->input = True;
        wm->initial_state = NormalState;
        XSetWMHints(x, window, wm);
        XFree(wm);
    }
    return window;
}

void SetTitle(Display* x, const Atoms& atoms, Window window, const std::string& title) {
    std::string utf8;
    for (unsigned char c : title) AppendUtf8(utf8, c);
    XChangeProperty(x, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    XChangeProperty(x, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

void SetIcon(Display* x, const Atoms& atoms, Window window, const IconImage& image) {
    // Format 32 means a long per value on the client's side.
    std::vector<long> values;
    values.reserve(image.argb.size() + 2);
    values.push_back(image.width);
    values.push_back(image.height);
    for (uint32_t pixel : image.argb) values.push_back(long(pixel));
    XChangeProperty(x, window, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values.data()), int(values.size()));
}

FrameExtents FrameExtentsOf(Display* x, const Atoms& atoms, Window window) {
    FrameExtents extents;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, atoms.frameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 4) {
        const long* values = reinterpret_cast<const long*>(data);
        extents = FrameExtents{values[0], values[1], values[2], values[3]};
    }
    if (data) XFree(data);
    return extents;
}

}  // namespace display::x11
