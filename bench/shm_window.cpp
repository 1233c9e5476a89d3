#include "shm_window.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

bool OpenShmWindow(const char* title, int width, int height, ShmWindow& w) {
    w.width = width;
    w.height = height;
    w.display = XOpenDisplay(nullptr);
    if (!w.display || !XShmQueryExtension(w.display)) {
        std::fprintf(stderr, "%s: no display with shared memory images\n", title);
        return false;
    }
    int screen = DefaultScreen(w.display);
    w.window = XCreateSimpleWindow(w.display, RootWindow(w.display, screen), 0, 0, unsigned(width),
                                   unsigned(height), 0, 0, BlackPixel(w.display, screen));
    XStoreName(w.display, w.window, title);
    XSelectInput(w.display, w.window, StructureNotifyMask);
    XMapWindow(w.display, w.window);

    w.image = XShmCreateImage(w.display, DefaultVisual(w.display, screen),
                              unsigned(DefaultDepth(w.display, screen)), ZPixmap, nullptr, &w.segment,
                              unsigned(width), unsigned(height));
    if (!w.image || w.image->bytes_per_line != width * 4) {
        std::fprintf(stderr, "%s: no shared memory image of 32-bit pixels\n", title);
        return false;
    }
    size_t bytes = size_t(w.image->bytes_per_line) * size_t(height);
    w.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (w.segment.shmid < 0) {
        std::fprintf(stderr, "%s: no shared memory segment\n", title);
        return false;
    }
    w.segment.shmaddr = w.image->data = static_cast<char*>(shmat(w.segment.shmid, nullptr, 0));
    w.segment.readOnly = False;
    XShmAttach(w.display, &w.segment);
    XSync(w.display, False);
    shmctl(w.segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    std::memset(w.image->data, 0, bytes);
    w.pixels = reinterpret_cast<uint32_t*>(w.image->data);
    w.gc = XCreateGC(w.display, w.window, 0, nullptr);
    return true;
}

void DrainEvents(ShmWindow& w) {
    while (XPending(w.display)) {
        XEvent event;
        XNextEvent(w.display, &event);
    }
}

void PushPicture(ShmWindow& w) {
    XShmPutImage(w.display, w.window, w.gc, w.image, 0, 0, 0, 0, unsigned(w.width), unsigned(w.height),
                 False);
    XSync(w.display, False);
}
