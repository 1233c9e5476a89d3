#include "text_block.h"

#include "overlay_layers.h"

// Nine lines, each ending in CR LF; the trailing spaces belong to their lines.
const char OVERLAY_TEXT[] =
    "page up increase speed ,page down decreases speed :) \r\n"
    "\r\n"
    "Welcome to TALVEX, state of the art \r\n"
    "\r\n"
    "Windows assembler programming.\r\n"
    "\r\n"
    "are all part of writing assembler.\r\n"
    "\r\n"
    "structures, pointers, data sizes etc... \r\n";
static_assert(sizeof(OVERLAY_TEXT) == 212, "211 bytes of text and the terminating NUL");

TextBlock textBlock = {{0, 0, 0, 0}, 1, {0, 0, 0, 0}};

void LayoutTextBlock(HDC windowDC) {
    SelectObject(windowDC, overlayLayers.overlayFont);
    DrawTextA(windowDC, OVERLAY_TEXT, -1, &textBlock.textRect, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
    // Only the measured height survives: the block spans the client width less six pixels
    // and starts with its first row on the last row of the client area.
    textBlock.textRect.right = textBlock.bounds.right - 5;
    textBlock.textRect.top += textBlock.bounds.bottom;
    textBlock.textRect.bottom += textBlock.bounds.bottom;
}

void AdvanceTextBlock(HWND window, HDC textLayer, const RECT* clientRect) {
    InvalidateRect(window, &textBlock.textRect, FALSE);
    textBlock.textRect.top += textBlock.direction;
    textBlock.textRect.bottom += textBlock.direction;
    if (textBlock.textRect.top >= textBlock.bounds.bottom)
        textBlock.direction = -1;
    else if (textBlock.textRect.bottom <= textBlock.bounds.top)
        textBlock.direction = 1;
    BitBlt(textLayer, 0, 0, clientRect->right, clientRect->bottom, textLayer, 0, 0, PATCOPY);
    DrawTextA(textLayer, OVERLAY_TEXT, -1, &textBlock.textRect, DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    InvalidateRect(window, &textBlock.textRect, FALSE);
}
