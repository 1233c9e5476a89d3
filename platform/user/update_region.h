// Update regions: the part of a window's client area waiting for WM_PAINT, and whether its
// background is still to be erased.
#pragma once
#include <windows.h>

namespace user {

// Sends the pending WM_ERASEBKGND now, through a DC clipped to the update region; a
// refusal (result 0) is remembered for BeginPaint's fErase.
void EraseNow(HWND window);
// The first visible window (`window` itself, or any when it is null) with something to paint.
HWND WindowNeedingPaint(HWND window);

}  // namespace user
