// starfield-frame-timing: median time of one star frame at 486x312, in streak and dot mode,
// and of the frame's own fill plus copy, on Windows' GDI. Built for Windows, where the
// native benchmarks cannot run; the same render loop as starfield-frames.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common_handlers.h"
#include "star_frame.h"
#include "frame_baseline.h"
#include "window_stand_in.h"

StarSettings starSettings = {2, 1, 0};

namespace {

constexpr int WIDTH = 486;
constexpr int HEIGHT = 312;
constexpr int WARM_UP_FRAMES = 100;
constexpr int TIMED_FRAMES = 1000;

template <typename Step>
double MedianNanoseconds(Step step) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < WARM_UP_FRAMES; i++) step();
    std::vector<double> times;
    for (int i = 0; i < TIMED_FRAMES; i++) {
        QueryPerformanceCounter(&start);
        step();
        QueryPerformanceCounter(&end);
        times.push_back(double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart));
    }
    std::nth_element(times.begin(), times.begin() + TIMED_FRAMES / 2, times.end());
    return times[TIMED_FRAMES / 2];
}

}  // namespace

int main() {
    AllocateStarPool();
    RECT clientRect = {0, 0, WIDTH, HEIGHT};
    SetFrameGeometry(clientRect);
    WindowStandIn window = CreateWindowStandIn(WIDTH, HEIGHT);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    auto frame = [&] { RenderStarFrame(window.dc, &clientRect, blackBrush); };

    starSettings.trailsOn = 1;
    std::printf("streak frame     %12.0f ns\n", MedianNanoseconds(frame));
    starSettings.trailsOn = 0;
    std::printf("dot frame        %12.0f ns\n", MedianNanoseconds(frame));

    FrameBaseline baseline = CreateFrameBaseline(window);
    std::printf("FillRect+BitBlt  %12.0f ns\n", MedianNanoseconds([&] { FillAndCopy(baseline, window); }));
    DestroyFrameBaseline(baseline);

    DestroyWindowStandIn(window);
    ReleaseStarPool();
    return 0;
}
