/*
 * Builds three memory layers once and then composes each paint from them. The setup order matters:
 * the font and the bounds must exist before the text block is measured, and measuring needs a
 * window DC. Two timers are started once the background and text layers are ready. A paint works
 * only on the rectangle it is given, at the same coordinates in every layer.
 */
#include "overlay_layers.h"

#include "text_block.h"

OverlayLayers overlayLayers;

void CreateOverlayLayers(HWND window, RECT* clientRect) {
    overlayLayers.overlayFont =
        CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, OVERLAY_FONT_FACE);
    GetClientRect(window, clientRect);
    overlayLayers.backgroundBrush = CreateSolidBrush(RGB(1, 0, 0));

    RECT layerRect;
    GetClientRect(window, &layerRect);
    HDC windowDC = GetDC(window);
    // Bitmaps are made compatible with the window, not with the new memory DCs, whose
    // default bitmap is monochrome.
    overlayLayers.backgroundLayer = CreateCompatibleDC(windowDC);
    SelectObject(overlayLayers.backgroundLayer,
                 CreateCompatibleBitmap(windowDC, layerRect.right, layerRect.bottom));
    overlayLayers.textLayer = CreateCompatibleDC(windowDC);
    SelectObject(overlayLayers.textLayer,
                 CreateCompatibleBitmap(windowDC, layerRect.right, layerRect.bottom));
    // The brush stays selected after this fill, because AdvanceTextBlock clears the layer with a
    // PATCOPY that uses it on every text tick.
    SelectObject(overlayLayers.textLayer, GetStockObject(BLACK_BRUSH));
    // Until the first text tick the text layer keys to nothing.
    BitBlt(overlayLayers.textLayer, 0, 0, layerRect.right, layerRect.bottom, overlayLayers.textLayer, 0, 0,
           PATCOPY);
    // The text background equals the transparent key, so the area around the letters drops out
    // when the layers are combined.
    SetBkColor(overlayLayers.textLayer, RGB(0, 0, 0));
    SetTextColor(overlayLayers.textLayer, RGB(255, 255, 255));
    SelectObject(overlayLayers.textLayer, overlayLayers.overlayFont);
    // Must come before LayoutTextBlock, which places the text by these bounds. For a client area
    // of 300 by 200 the bottom is 199, so the text starts on row 199, and its right edge is 299 -
    // 5 = 294.
    textBlock.bounds = RECT{1, 1, layerRect.right - 1, layerRect.bottom - 1};
    FillRect(overlayLayers.backgroundLayer, &layerRect, overlayLayers.backgroundBrush);
    LayoutTextBlock(windowDC);
    ReleaseDC(window, windowDC);

    SetTimer(window, FRAME_TIMER_ID, 0, NULL);
    SetTimer(window, TEXT_TIMER_ID, TEXT_TIMER_PERIOD, NULL);

    windowDC = GetDC(window);
    overlayLayers.backBuffer = CreateCompatibleDC(windowDC);
    SelectObject(overlayLayers.backBuffer,
                 CreateCompatibleBitmap(windowDC, clientRect->right, clientRect->bottom));
    ReleaseDC(window, windowDC);
}

void ComposeOverlay(HDC paintDC, const RECT* paintRect) {
    int x = paintRect->left;
    int y = paintRect->top;
    int width = paintRect->right - paintRect->left;
    int height = paintRect->bottom - paintRect->top;
    // The opaque background goes first and overwrites the previous frame; the text follows with
    // black left out. The window gets one finished copy, so no half-drawn state is visible.
    BitBlt(overlayLayers.backBuffer, x, y, width, height, overlayLayers.backgroundLayer, x, y, SRCCOPY);
    TransparentBlt(overlayLayers.backBuffer, x, y, width, height, overlayLayers.textLayer, x, y, width,
                   height, RGB(0, 0, 0));
    BitBlt(paintDC, x, y, width, height, overlayLayers.backBuffer, x, y, SRCCOPY);
}

void StopOverlayTimers(HWND window) {
    KillTimer(window, FRAME_TIMER_ID);
    KillTimer(window, TEXT_TIMER_ID);
}
