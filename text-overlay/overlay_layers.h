// The off-screen layers the overlay is composed from: a background, the text as white on
// black, and a back buffer, all the size of the client area and aligned with it. A paint
// lays the text over the background with black as the transparent key.
#pragma once
#include <windows.h>

#define FRAME_TIMER_ID 10
#define TEXT_TIMER_ID 60
#define TEXT_TIMER_PERIOD 35

struct OverlayLayers {
    HDC backgroundLayer;
    HDC textLayer;
    HDC backBuffer;
    HFONT overlayFont;
    HBRUSH backgroundBrush;
};

extern OverlayLayers overlayLayers;

void CreateOverlayLayers(HWND window, RECT* clientRect);
void ComposeOverlay(HDC paintDC, const RECT* paintRect);
void StopOverlayTimers(HWND window);
