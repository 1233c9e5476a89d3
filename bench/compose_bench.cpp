// Cost of the overlay programs' paint at 486x312, compared in the same run with
// one FillRect plus one BitBlt of the same surface (a star frame's own surface
// work). The paint is a star frame onto the window, then ComposeOverlay over
// the whole client area (BitBlt of the background layer, TransparentBlt of the
// text layer keyed on black, BitBlt to the window), with the frame timer's
// refill of the background. The window is a surface DC clipped to the client
// area, as BeginPaint gives.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "frame_baseline.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/surface_dc.h"
#include "overlay_layers.h"
#include "star_frame.h"
#include "text_block.h"
#include "window_stand_in.h"

StarSettings starSettings = {1, 1, 0};

namespace {

constexpr int WIDTH = 486;
constexpr int HEIGHT = 312;

HDC LayerDC(HDC windowDC) {
    HDC dc = CreateCompatibleDC(windowDC);
    SelectObject(dc, CreateCompatibleBitmap(windowDC, WIDTH, HEIGHT));
    return dc;
}

void DeleteLayerDC(HDC dc) {
    DeleteObject(SelectObject(dc, CreateCompatibleBitmap(dc, 0, 0)));
    DeleteDC(dc);
}

// The overlay's layers as CreateOverlayLayers leaves them, with the text block
// drawn once.
struct Overlay {
    gdi::Surface window{WIDTH, HEIGHT};
    HDC windowDC = gdi::CreateSurfaceDC(&window, gdi::Region(window.Bounds()));
    RECT clientRect{0, 0, WIDTH, HEIGHT};

    Overlay() {
        overlayLayers.overlayFont =
            CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, OVERLAY_FONT_FACE);
        overlayLayers.backgroundBrush = CreateSolidBrush(RGB(1, 0, 0));
        overlayLayers.backgroundLayer = LayerDC(windowDC);
        overlayLayers.textLayer = LayerDC(windowDC);
        overlayLayers.backBuffer = LayerDC(windowDC);
        SelectObject(overlayLayers.textLayer, GetStockObject(BLACK_BRUSH));
        SetBkColor(overlayLayers.textLayer, RGB(0, 0, 0));
        SetTextColor(overlayLayers.textLayer, RGB(255, 255, 255));
        SelectObject(overlayLayers.textLayer, overlayLayers.overlayFont);
        FillRect(overlayLayers.backgroundLayer, &clientRect, overlayLayers.backgroundBrush);
        BitBlt(overlayLayers.textLayer, 0, 0, WIDTH, HEIGHT, overlayLayers.textLayer, 0, 0, PATCOPY);
        RECT block{0, 100, WIDTH - 6, 235};
        DrawTextA(overlayLayers.textLayer, OVERLAY_TEXT, -1, &block, DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    }
    ~Overlay() {
        SelectObject(overlayLayers.textLayer, GetStockObject(SYSTEM_FONT));
        for (HDC dc : {overlayLayers.backgroundLayer, overlayLayers.textLayer, overlayLayers.backBuffer})
            DeleteLayerDC(dc);
        DeleteObject(overlayLayers.overlayFont);
        DeleteObject(overlayLayers.backgroundBrush);
        gdi::DeleteSurfaceDC(windowDC);
    }
};

void BM_ComposeOverlay(benchmark::State& state) {
    Overlay overlay;
    for (auto _ : state) ComposeOverlay(overlay.windowDC, &overlay.clientRect);
}

// What the overlay program does per frame: the timer's refill, a star frame,
// the composition.
void BM_OverlayPaint(benchmark::State& state) {
    Overlay overlay;
    static StarPool pool{};
    starPool = &pool;
    SetFrameGeometry(overlay.clientRect);
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    for (int i = 0; i < 200; i++) RenderStarFrame(overlay.windowDC, &overlay.clientRect, black);
    for (auto _ : state) {
        FillRect(overlayLayers.backgroundLayer, &overlay.clientRect, black);
        RenderStarFrame(overlay.windowDC, &overlay.clientRect, black);
        ComposeOverlay(overlay.windowDC, &overlay.clientRect);
    }
    starPool = NULL;
}

void BM_FillRectBitBlt(benchmark::State& state) {
    WindowStandIn window = CreateWindowStandIn(WIDTH, HEIGHT);
    FrameBaseline baseline = CreateFrameBaseline(window);
    for (auto _ : state) FillAndCopy(baseline, window);
    DestroyFrameBaseline(baseline);
    DestroyWindowStandIn(window);
}

}  // namespace

BENCHMARK(BM_ComposeOverlay);
BENCHMARK(BM_OverlayPaint);
BENCHMARK(BM_FillRectBitBlt);
BENCHMARK_MAIN();
