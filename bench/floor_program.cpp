// floor-program: the least a program can do to show a changing picture, as the reference for
// presentation cost in bench/run-benchmarks.sh. A 486 × 312 window titled "starfield floor"
// whose whole picture is pushed through X shared memory (XShmPutImage, then XSync, as SDL's
// window surface does) once a refresh, 60 times a second, with one pixel moved each time so
// every push is a new picture. Runs until it is killed.
#include <time.h>

#include <cstdint>

#include "shm_window.h"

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
    ShmWindow window;
    if (!OpenShmWindow("starfield floor", kWidth, kHeight, window)) return 1;
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (unsigned frame = 0;; ++frame) {
        DrainEvents(window);
        unsigned at = frame % (kWidth * kHeight),
                 before = (frame + kWidth * kHeight - 1) % (kWidth * kHeight);
        window.pixels[before] = 0;
        window.pixels[at] = 0x808080;
        PushPicture(window);
        WaitUntil(due);
    }
}
