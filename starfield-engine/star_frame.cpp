#include "star_frame.h"

// The frame surface of the frame being drawn; it lives only inside RenderStarFrame.
static HDC frameDC = NULL;

static void DrawStar(int i) {
    const StarRecord& star = starPool->stars[i];
    BYTE grey = (BYTE)(i & 0xFF);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(grey, grey, grey));
    HGDIOBJ previousPen = SelectObject(frameDC, pen);
    if (starSettings.trailsOn)
        MoveToEx(frameDC, star.trailX, star.trailY, NULL);
    else  // the pixel below the projected point; a culled star's row may be anything, so wrap
        MoveToEx(frameDC, star.screenX, (LONG)((DWORD)star.screenY + 1), NULL);
    LineTo(frameDC, star.screenX, star.screenY);
    SelectObject(frameDC, previousPen);
    DeleteObject(pen);
}

void RenderStarFrame(HDC targetDC, const RECT* fillRect, HBRUSH fillBrush) {
    // An empty client area would hand NextRandom a bound of 0; a missing pool has no stars.
    if (frameGeometry.width == 0 || frameGeometry.height == 0 || starPool == NULL) return;
    int width = (int)frameGeometry.width;
    int height = (int)frameGeometry.height;

    frameDC = CreateCompatibleDC(targetDC);
    HBITMAP frameBitmap = CreateCompatibleBitmap(targetDC, width, height);
    HGDIOBJ previousBitmap = SelectObject(frameDC, frameBitmap);
    FillRect(frameDC, fillRect, fillBrush);

    for (int i = 0; i < STAR_COUNT; i++) {
        StepStar(starPool->stars[i]);
        DrawStar(i);
    }

    BitBlt(targetDC, 0, 0, width, height, frameDC, 0, 0, SRCCOPY);
    SelectObject(frameDC, previousBitmap);
    DeleteObject(frameBitmap);
    DeleteDC(frameDC);
    frameDC = NULL;
}
