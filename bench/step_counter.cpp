// Counts a program's star steps for bench/run-benchmarks.sh, in both builds. Linked into a copy
// of starfield-basic whose calls to RenderStarFrame are wrapped (ld's --wrap), it writes
// "STEPS SECONDS" (the steps so far and the seconds since the first) to the file that
// STARFIELD_STEP_FILE names, about four times a second.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#define REAL_RENDER __real__Z15RenderStarFrameP5HDC__PK7tagRECTP8HBRUSH__
#define WRAPPED_RENDER __wrap__Z15RenderStarFrameP5HDC__PK7tagRECTP8HBRUSH__

extern "C" void REAL_RENDER(HDC targetDC, const RECT* fillRect, HBRUSH fillBrush);

namespace {

using Clock = std::chrono::steady_clock;

struct StepCount {
    const char* path = std::getenv("STARFIELD_STEP_FILE");
    Clock::time_point first = Clock::now();
    Clock::time_point written = first;
    unsigned long long steps = 0;

    void Write(Clock::time_point now) {
        written = now;
        std::FILE* file = std::fopen(path, "w");
        if (!file) return;
        std::fprintf(file, "%llu %.6f\n", steps, std::chrono::duration<double>(now - first).count());
        std::fclose(file);
    }
};

}  // namespace

extern "C" void WRAPPED_RENDER(HDC targetDC, const RECT* fillRect, HBRUSH fillBrush) {
    static StepCount count;
    REAL_RENDER(targetDC, fillRect, fillBrush);
    ++count.steps;
    Clock::time_point now = Clock::now();
    if (count.path && now - count.written >= std::chrono::milliseconds(250)) count.Write(now);
}
