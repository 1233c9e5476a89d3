// Cost of one star frame's GDI work against its baseline: a memset and a memcpy of the frame's
// 486 × 312 × 4 bytes. A frame is one FillRect and one BitBlt of the whole frame, plus 1000 ×
// (CreatePen, SelectObject, MoveToEx, LineTo of a short segment, SelectObject, DeleteObject).
// StarPen times the six calls of one star alone, on a warm surface: what the GDI adds to a star
// beyond its pixels (star_frame_bench.cpp sets whole frames beside their floors).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/surface_dc.h"

namespace {

constexpr int kWidth = 486, kHeight = 312;

struct Frame {
    gdi::Surface window{kWidth, kHeight};
    HDC windowDC = gdi::CreateSurfaceDC(&window, gdi::Region(window.Bounds()));
    HDC frameDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(frameDC, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));

    ~Frame() {
        SelectObject(frameDC, previous);
        DeleteObject(bitmap);
        DeleteDC(frameDC);
        gdi::DeleteSurfaceDC(windowDC);
    }
    void FillAndCopy() {
        FillRect(frameDC, &all, black);
        BitBlt(windowDC, 0, 0, kWidth, kHeight, frameDC, 0, 0, SRCCOPY);
    }
};

void Baseline(benchmark::State& state) {
    size_t bytes = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> frame(bytes), window(bytes);
    for (auto _ : state) {
        std::memset(frame.data(), 0, bytes);
        std::memcpy(window.data(), frame.data(), bytes);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Baseline);

void FillAndCopy(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.FillAndCopy();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FillAndCopy);

void StarFrame(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        FillRect(f.frameDC, &f.all, f.black);
        for (int i = 0; i < 1000; ++i) {
            HPEN pen = CreatePen(PS_SOLID, 0, COLORREF(i & 0xFF) * 0x010101);
            HGDIOBJ old = SelectObject(f.frameDC, pen);
            int x = (i * 37) % kWidth, y = (i * 91) % kHeight;
            MoveToEx(f.frameDC, x, y, nullptr);
            LineTo(f.frameDC, x + i % 7 - 3, y + i % 5 - 2);
            SelectObject(f.frameDC, old);
            DeleteObject(pen);
        }
        BitBlt(f.windowDC, 0, 0, kWidth, kHeight, f.frameDC, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StarFrame);

// The per-star calls alone, per star.
void StarPen(benchmark::State& state) {
    Frame f;
    int i = 0;
    for (auto _ : state) {
        HPEN pen = CreatePen(PS_SOLID, 0, COLORREF(i & 0xFF) * 0x010101);
        HGDIOBJ old = SelectObject(f.frameDC, pen);
        int x = (i * 37) % kWidth, y = (i * 91) % kHeight;
        MoveToEx(f.frameDC, x, y, nullptr);
        LineTo(f.frameDC, x + i % 7 - 3, y + i % 5 - 2);
        SelectObject(f.frameDC, old);
        DeleteObject(pen);
        ++i;
    }
}
BENCHMARK(StarPen);

}  // namespace

BENCHMARK_MAIN();
