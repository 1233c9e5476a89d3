// Star frame cost on our runtime, compared in the same run with its floors: the same frame
// written by hand (hand_written_frame.h: the same pixels, checked equal to the runtime's frame
// by frame before any benchmark runs), the frame's own surface work alone (one FillRect plus
// one BitBlt of the same surface) and a plain memset plus memcpy of the same bytes, at
// starfield-basic's 486 × 312 and at 1920 × 1080, 3840 × 2160 and 7680 × 4320 screens. Goals:
// each frame at most 1.2x its hand-written frame; at 3840 × 2160 and 7680 × 4320 the streak
// frame at most 1.25x FillRect+BitBlt; FillRect+BitBlt at most 1.1x memset+memcpy. Run with
// --benchmark_enable_random_interleaving, so a frame and its floors share the machine's moods
// (bench/run-benchmarks.sh does).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "frame_baseline.h"
#include "hand_written_frame.h"
#include "star_frame.h"
#include "window_stand_in.h"

StarSettings starSettings = {2, 1, 0};

namespace {

// Each size and way of drawing flies on from wherever its previous run left its own pool, so
// the benchmark sees a field in its steady state rather than the empty first frame.
template <typename Render>
void RenderFrames(benchmark::State& state, BYTE trailsOn, int way, Render&& render) {
    static std::map<std::pair<int64_t, int>, StarPool> pools;
    int width = int(state.range(0)), height = int(state.range(1));
    bool fresh = !pools.count({width, way});
    starPool = &pools[{width, way}];
    starSettings.trailsOn = trailsOn;
    RECT clientRect = {0, 0, width, height};
    SetFrameGeometry(clientRect);
    for (int i = 0; fresh && i < 200; i++) render(clientRect);
    // Runs of other sizes come between this one's repetitions: one frame outside the timing
    // gets the bitmap storage of this size back, as a program of one size always has it.
    render(clientRect);
    for (auto _ : state) render(clientRect);
    starPool = NULL;
}

void RuntimeFrames(benchmark::State& state, BYTE trailsOn) {
    WindowStandIn window = CreateWindowStandIn(int(state.range(0)), int(state.range(1)));
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RenderFrames(state, trailsOn, 0,
                 [&](const RECT& clientRect) { RenderStarFrame(window.dc, &clientRect, blackBrush); });
    DestroyWindowStandIn(window);
}

void HandWrittenFrames(benchmark::State& state, BYTE trailsOn) {
    HandWrittenFrame frame = CreateHandWrittenFrame(int(state.range(0)), int(state.range(1)));
    RenderFrames(state, trailsOn, 1, [&](const RECT&) {
        RenderHandWrittenFrame(frame);
        benchmark::DoNotOptimize(frame.window.data());
        benchmark::ClobberMemory();
    });
}

void BM_StarFrameStreaks(benchmark::State& state) { RuntimeFrames(state, 1); }
void BM_StarFrameDots(benchmark::State& state) { RuntimeFrames(state, 0); }
void BM_HandWrittenStreaks(benchmark::State& state) { HandWrittenFrames(state, 1); }
void BM_HandWrittenDots(benchmark::State& state) { HandWrittenFrames(state, 0); }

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

struct Size {
    int width, height, checkedFrames;
};
// Fewer frames are checked where each costs more.
constexpr Size kSizes[] = {{486, 312, 2000}, {1920, 1080, 200}, {3840, 2160, 40}, {7680, 4320, 10}};

void Sizes(benchmark::internal::Benchmark* b) {
    for (Size size : kSizes) b->Args({size.width, size.height});
}

BENCHMARK(BM_StarFrameStreaks)->Apply(Sizes);
BENCHMARK(BM_StarFrameDots)->Apply(Sizes);
BENCHMARK(BM_HandWrittenStreaks)->Apply(Sizes);
BENCHMARK(BM_HandWrittenDots)->Apply(Sizes);
BENCHMARK(BM_FillRectBitBlt)->Apply(Sizes);
BENCHMARK(BM_MemsetMemcpy)->Apply(Sizes);

// Checked in a child process, so that the benchmarks start on memory that no check has used.
bool HandWrittenFramesMatchTheRuntime() {
    pid_t child = fork();
    if (child == 0) {
        for (Size size : kSizes) {
            std::string difference =
                FirstDifferenceFromTheRuntime(size.width, size.height, size.checkedFrames);
            if (!difference.empty()) {
                std::fprintf(
                    stderr,
                    "star-frame-bench: at %d x %d the hand-written frame differs from the runtime's: %s\n",
                    size.width, size.height, difference.c_str());
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A floor that draws other pixels measures nothing.
    if (!HandWrittenFramesMatchTheRuntime()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
