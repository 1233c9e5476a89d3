// The handlers every program's window procedure shares: title and icon, the star pool's
// lifetime, and the keyboard controls.
#pragma once
#include <windows.h>

#define TRAIL_KEY 0x54

void SetTitleAndIcon(HWND window);
void AllocateStarPool();
// Safe to call again, or with no pool: the modal dialog's destroy handler can run twice.
void ReleaseStarPool();
LRESULT HandleControlKey(HWND window, WPARAM virtualKey);
