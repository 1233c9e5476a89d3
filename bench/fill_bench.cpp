// The runtime's pixel fill against memset of the same bytes, at the frame sizes the star-frame
// benchmark uses: black (memset's own case), a grey whose four bytes differ (the pattern path),
// beside memset of a byte that is not zero (past the caches this machine may store zero lines
// faster than any other value, so that is the grey's own floor), and the C library's
// wide-character fill the runtime used before, for the same grey; and a
// new bitmap made, read black at one pixel (which clears storage taken over from the last
// bitmap) and deleted, whose goal is memset's time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <cwchar>
#include <windows.h>
#include <vector>

#include "gdi/surface.h"

namespace {

constexpr uint32_t kGrey = 0x00808080;

template <typename F>
void Fill(benchmark::State& state, F&& fill) {
    size_t count = size_t(state.range(0)) * size_t(state.range(1));
    std::vector<uint32_t> pixels(count);
    for (auto _ : state) {
        fill(pixels.data(), count);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * sizeof(uint32_t)));
}

void BM_Memset(benchmark::State& state) {
    Fill(state, [](uint32_t* to, size_t count) { std::memset(to, 0, count * sizeof(uint32_t)); });
}
void BM_MemsetNonzero(benchmark::State& state) {
    Fill(state, [](uint32_t* to, size_t count) { std::memset(to, 0x80, count * sizeof(uint32_t)); });
}
void BM_FillPixelsBlack(benchmark::State& state) {
    Fill(state, [](uint32_t* to, size_t count) { gdi::FillPixels(to, count, 0); });
}
void BM_FillPixelsGrey(benchmark::State& state) {
    Fill(state, [](uint32_t* to, size_t count) { gdi::FillPixels(to, count, kGrey); });
}
void BM_WmemsetGrey(benchmark::State& state) {
    Fill(state, [](uint32_t* to, size_t count) {
        std::wmemset(reinterpret_cast<wchar_t*>(to), wchar_t(kGrey), count);
    });
}

void BM_NewBitmapBlack(benchmark::State& state) {
    int width = int(state.range(0)), height = int(state.range(1));
    HDC dc = CreateCompatibleDC(nullptr);
    // Runs of other sizes come between the repetitions: one bitmap outside the timing leaves
    // storage of this size to take over, as a program making bitmaps of one size has it.
    DeleteObject(CreateBitmap(width, height, 1, 32, nullptr));
    for (auto _ : state) {
        HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        benchmark::DoNotOptimize(GetPixel(dc, width - 1, height - 1));
        SelectObject(dc, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}

// A text cell's row, then the frame sizes.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({40, 1})->Args({486, 312})->Args({1920, 1080})->Args({3840, 2160})->Args({7680, 4320});
}

}  // namespace

BENCHMARK(BM_Memset)->Apply(Sizes);
BENCHMARK(BM_MemsetNonzero)->Apply(Sizes);
BENCHMARK(BM_FillPixelsBlack)->Apply(Sizes);
BENCHMARK(BM_FillPixelsGrey)->Apply(Sizes);
BENCHMARK(BM_WmemsetGrey)->Apply(Sizes);
BENCHMARK(BM_NewBitmapBlack)->Apply(Sizes);
BENCHMARK_MAIN();
