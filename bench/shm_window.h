// The floor programs' window: a plain X window of a fixed size whose whole picture lives in a
// shared-memory image, pushed to the server as SDL's window surface pushes its (XShmPutImage,
// then XSync).
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

struct ShmWindow {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    uint32_t* pixels = nullptr;  // width × height, rows with no padding, black at first
    int width = 0, height = 0;
};

// False, with the reason on standard error, when there is no display with shared-memory images
// of 32-bit pixels.
bool OpenShmWindow(const char* title, int width, int height, ShmWindow& window);
// Takes what the server sent (the window's mapping and the like), which the floors ignore.
void DrainEvents(ShmWindow& window);
void PushPicture(ShmWindow& window);
