// The screen as the window system sees it: the desktop surface that GetDC(NULL) draws on
// and the working area that DS_CENTER centres dialogs in.
#pragma once
#include <windows.h>

#include "gdi/surface.h"

namespace user {

// The desktop is a memory surface of a fixed size; nothing presents it.
constexpr int32_t kDesktopWidth = 1024;
constexpr int32_t kDesktopHeight = 768;

gdi::Surface& DesktopSurface();

// The open display's usable area, or the whole desktop when no display is open.
RECT WorkArea();

}  // namespace user
