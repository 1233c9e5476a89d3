// floor-program: the least a program can do to show a changing picture, as the reference for
// presentation cost in bench/run-benchmarks.sh. A 486 × 312 window titled "starfield floor"
// whose whole picture is pushed through X shared memory (XShmPutImage, then XSync, as SDL's
// window surface does) once a refresh, 60 times a second, with one pixel moved each time so
// every push is a new picture. Runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 486, kHeight = 312;
constexpr long kRefreshNanoseconds = 1000000000L / 60;

void WaitUntil(timespec& due) {
    due.tv_nsec += kRefreshNanoseconds;
    if (due.tv_nsec >= 1000000000L) {
        due.tv_nsec -= 1000000000L;
        ++due.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "floor-program: no display with shared memory images\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0,
                                        BlackPixel(display, screen));
    XStoreName(display, window, "starfield floor");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);

    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                        ZPixmap, nullptr, &segment, kWidth, kHeight);
    if (!image) return 1;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    if (segment.shmid < 0) return 1;
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    std::memset(image->data, 0, size_t(image->bytes_per_line) * kHeight);

    GC gc = XCreateGC(display, window, 0, nullptr);
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (unsigned frame = 0;; ++frame) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        auto* pixels = reinterpret_cast<uint32_t*>(image->data);
        unsigned at = frame % (kWidth * kHeight),
                 before = (frame + kWidth * kHeight - 1) % (kWidth * kHeight);
        pixels[before] = 0;
        pixels[at] = 0x808080;
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
        XSync(display, False);
        WaitUntil(due);
    }
}
