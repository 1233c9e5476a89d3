// The overlay's block of white text: its words, its font, where it is and which way it
// travels. It is measured once and moves one pixel per text tick, turning at its bounds.
#pragma once
#include <windows.h>

#define OVERLAY_FONT_FACE "Acknowledge -ZTQ-"

extern const char OVERLAY_TEXT[];

struct TextBlock {
    RECT textRect;
    LONG direction;
    RECT bounds;
};

extern TextBlock textBlock;

void LayoutTextBlock(HDC windowDC);
void AdvanceTextBlock(HWND window, HDC textLayer, const RECT* clientRect);
