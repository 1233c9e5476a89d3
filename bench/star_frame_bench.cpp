// Star frame cost on our runtime, compared in the same run with the frame's own surface work
// alone (one FillRect plus one BitBlt of the same surface) and with a plain memset plus memcpy
// of the same bytes, at starfield-basic's 486 × 312 and at a 3840 × 2160 screen. Goals: a
// frame at most 1.5x FillRect+BitBlt at 486 × 312 and 1.1x at 3840 × 2160. Run with
// --benchmark_enable_random_interleaving, so a frame and its baselines share the machine's
// moods (bench/run-benchmarks.sh does).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "star_frame.h"
#include "frame_baseline.h"
#include "window_stand_in.h"

StarSettings starSettings = {2, 1, 0};

namespace {

// Each size flies on from wherever its previous run left its pool, so the benchmark sees a field
// in its steady state rather than the empty first frame.
void RenderFrames(benchmark::State& state, BYTE trailsOn) {
    static std::map<int64_t, StarPool> pools;
    int width = int(state.range(0)), height = int(state.range(1));
    bool fresh = !pools.count(width);
    starPool = &pools[width];
    starSettings.trailsOn = trailsOn;
    RECT clientRect = {0, 0, width, height};
    SetFrameGeometry(clientRect);
    WindowStandIn window = CreateWindowStandIn(width, height);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    for (int i = 0; fresh && i < 200; i++) RenderStarFrame(window.dc, &clientRect, blackBrush);
    for (auto _ : state) RenderStarFrame(window.dc, &clientRect, blackBrush);
    DestroyWindowStandIn(window);
    starPool = NULL;
}

void BM_StarFrameStreaks(benchmark::State& state) { RenderFrames(state, 1); }
void BM_StarFrameDots(benchmark::State& state) { RenderFrames(state, 0); }

void BM_FillRectBitBlt(benchmark::State& state) {
    WindowStandIn window = CreateWindowStandIn(int(state.range(0)), int(state.range(1)));
    FrameBaseline baseline = CreateFrameBaseline(window);
    for (auto _ : state) FillAndCopy(baseline, window);
    DestroyFrameBaseline(baseline);
    DestroyWindowStandIn(window);
}

void BM_MemsetMemcpy(benchmark::State& state) {
    size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    std::vector<uint8_t> surface(bytes), target(bytes);
    for (auto _ : state) {
        std::memset(surface.data(), 0, bytes);
        benchmark::ClobberMemory();
        std::memcpy(target.data(), surface.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({486, 312})->Args({3840, 2160}); }

}  // namespace

BENCHMARK(BM_StarFrameStreaks)->Apply(Sizes);
BENCHMARK(BM_StarFrameDots)->Apply(Sizes);
BENCHMARK(BM_FillRectBitBlt)->Apply(Sizes);
BENCHMARK(BM_MemsetMemcpy)->Apply(Sizes);
BENCHMARK_MAIN();
