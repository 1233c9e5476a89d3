// The text tick's cost on our runtime at 486x312: DrawTextA of the 211-byte overlay block in
// the overlay font, compared in the same run with the tick's other work, the PATCOPY clear of
// the layer, and with a first draw in a font just created (face loading, glyph rendering).
// Goal: a warm draw of the block at most the clear's cost, so the glyph cache keeps each
// 35 ms tick a small fraction of a millisecond.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "text_block.h"
#include "window_stand_in.h"

namespace {

constexpr int WIDTH = 486;
constexpr int HEIGHT = 312;

HFONT OverlayFont() {
    return CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, OVERLAY_FONT_FACE);
}

// The text layer as the overlay sets it up: white on black, opaque, black brush, overlay font.
struct TextLayer {
    WindowStandIn window = CreateWindowStandIn(WIDTH, HEIGHT);
    HDC dc = CreateCompatibleDC(window.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(window.dc, WIDTH, HEIGHT);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));

    TextLayer() {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    }
    ~TextLayer() {
        SelectObject(dc, previousFont);
        SelectObject(dc, previousBrush);
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DestroyWindowStandIn(window);
    }
};

const UINT DRAW = DT_NOPREFIX | DT_NOCLIP | DT_CENTER;

void BM_DrawOverlayBlock(benchmark::State& state) {
    TextLayer layer;
    HFONT font = OverlayFont();
    SelectObject(layer.dc, font);
    RECT block = {0, 100, WIDTH - 6, 235};
    DrawTextA(layer.dc, OVERLAY_TEXT, -1, &block, DRAW);
    for (auto _ : state) benchmark::DoNotOptimize(DrawTextA(layer.dc, OVERLAY_TEXT, -1, &block, DRAW));
    SelectObject(layer.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

void BM_ClearTextLayer(benchmark::State& state) {
    TextLayer layer;
    for (auto _ : state) BitBlt(layer.dc, 0, 0, WIDTH, HEIGHT, layer.dc, 0, 0, PATCOPY);
}

void BM_FirstDrawInANewFont(benchmark::State& state) {
    TextLayer layer;
    RECT block = {0, 100, WIDTH - 6, 235};
    for (auto _ : state) {
        HFONT font = OverlayFont();
        SelectObject(layer.dc, font);
        benchmark::DoNotOptimize(DrawTextA(layer.dc, OVERLAY_TEXT, -1, &block, DRAW));
        SelectObject(layer.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

}  // namespace

BENCHMARK(BM_DrawOverlayBlock);
BENCHMARK(BM_ClearTextLayer);
BENCHMARK(BM_FirstDrawInANewFont);
BENCHMARK_MAIN();
