// Star frame cost on our runtime at 486x312, compared in the same run with the frame's own
// surface work alone (one FillRect plus one BitBlt of the same surface) and with a plain
// memset plus memcpy of the same 606,528 bytes. Goals: a frame at most 2x FillRect+BitBlt,
// and FillRect+BitBlt at most 1.2x memset+memcpy.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "star_frame.h"
#include "frame_baseline.h"
#include "window_stand_in.h"

StarSettings starSettings = {2, 1, 0};

namespace {

constexpr int WIDTH = 486;
constexpr int HEIGHT = 312;
constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 4;

// Flies on from wherever the previous run left the pool, so the benchmark sees a field in
// its steady state rather than the empty first frame.
void RenderFrames(benchmark::State& state, BYTE trailsOn) {
    static StarPool pool{};
    starPool = &pool;
    starSettings.trailsOn = trailsOn;
    RECT clientRect = {0, 0, WIDTH, HEIGHT};
    SetFrameGeometry(clientRect);
    WindowStandIn window = CreateWindowStandIn(WIDTH, HEIGHT);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    for (int i = 0; i < 200; i++) RenderStarFrame(window.dc, &clientRect, blackBrush);
    for (auto _ : state) RenderStarFrame(window.dc, &clientRect, blackBrush);
    DestroyWindowStandIn(window);
    starPool = NULL;
}

void BM_StarFrameStreaks(benchmark::State& state) { RenderFrames(state, 1); }
void BM_StarFrameDots(benchmark::State& state) { RenderFrames(state, 0); }

void BM_FillRectBitBlt(benchmark::State& state) {
    WindowStandIn window = CreateWindowStandIn(WIDTH, HEIGHT);
    FrameBaseline baseline = CreateFrameBaseline(window);
    for (auto _ : state) FillAndCopy(baseline, window);
    DestroyFrameBaseline(baseline);
    DestroyWindowStandIn(window);
}

void BM_MemsetMemcpy(benchmark::State& state) {
    std::vector<uint8_t> surface(FRAME_BYTES), target(FRAME_BYTES);
    for (auto _ : state) {
        std::memset(surface.data(), 0, FRAME_BYTES);
        benchmark::ClobberMemory();
        std::memcpy(target.data(), surface.data(), FRAME_BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_StarFrameStreaks);
BENCHMARK(BM_StarFrameDots);
BENCHMARK(BM_FillRectBitBlt);
BENCHMARK(BM_MemsetMemcpy);
BENCHMARK_MAIN();
