// A top-level X window and what it tells the window manager: a true-colour visual where the
// screen has one, a fixed size (WM_NORMAL_HINTS), only a close button (_MOTIF_WM_HINTS),
// its class and process, the close request it takes (WM_DELETE_WINDOW), its title and icon;
// and the frame the window manager puts around it.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "display/display.h"

namespace display::x11 {

// The atoms the window and its events are spoken of in.
struct Atoms {
    explicit Atoms(Display* x);
    Atom protocols, deleteWindow, ping, frameExtents, netWmName, utf8String, netWmIcon, motifHints, pid;
};

// Hidden, at `origin`, with the events the backend reads selected; 0 when the server
// refuses it.
Window CreateTopLevel(Display* x, const Atoms& atoms, POINT origin, int32_t width, int32_t height);
// The title as WM_NAME (Latin-1) and _NET_WM_NAME (UTF-8), from the program's ANSI text.
void SetTitle(Display* x, const Atoms& atoms, Window window, const std::string& title);
void SetIcon(Display* x, const Atoms& atoms, Window window, const IconImage& image);

// Left, right, top and bottom of the window manager's frame; all 0 without one.
struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
    bool Any() const { return left || right || top || bottom; }
};
// _NET_FRAME_EXTENTS, which the window manager sets before it maps the window.
FrameExtents FrameExtentsOf(Display* x, const Atoms& atoms, Window window);

}  // namespace display::x11
