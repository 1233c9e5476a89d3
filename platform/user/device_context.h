// Device contexts on window client areas and on the desktop, kept with their owner so
// that a destroyed window takes its DCs with it and ReleaseDC accepts only its own.
#pragma once
#include <windows.h>

#include "gdi/region.h"

namespace user {

// A DC drawing on the window's client area, clipped to `clip` (client coordinates).
HDC CreateWindowDC(HWND window, const gdi::Region& clip);
bool ReleaseWindowDC(HWND window, HDC dc);
void DeleteWindowDCs(HWND window);

}  // namespace user
