// One complete star frame: every star stepped and drawn onto a black client-sized
// off-screen surface, which is then copied to the target at its origin in one blit.
#pragma once
#include <windows.h>

#include "star_pool.h"

// fillRect is the client rectangle frameGeometry was last set from; fillBrush clears it.
void RenderStarFrame(HDC targetDC, const RECT* fillRect, HBRUSH fillBrush);
