/*
 * Keeps the star pool's handle and pointer as a pair, set together and cleared together, and edits
 * starSettings in place as keys arrive.
 */
#include "common_handlers.h"

#include "star_pool.h"
#include "start_values.h"

void SetTitleAndIcon(HWND window) {
    SetWindowTextA(window, "starfield window");
    SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)smallIcon);
}

void AllocateStarPool() {
    starPoolHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StarPool));
    // Movable memory has no usable address until locked; the handle is kept because unlocking and
    // freeing take it.
    starPool = (StarPool*)GlobalLock(starPoolHandle);
}

void ReleaseStarPool() {
    if (starPoolHandle == NULL) return;
    GlobalUnlock(starPoolHandle);
    GlobalFree(starPoolHandle);
    starPoolHandle = NULL;
    starPool = NULL;
}

LRESULT HandleControlKey(HWND window, WPARAM virtualKey) {
    if (virtualKey == VK_ESCAPE) {
        SendMessageA(window, WM_DESTROY, 0, 0);
    } else if (virtualKey == VK_NEXT) {
        // Steps of one with an equality test hold the range only if speed starts within it.
        if (starSettings.speed != MIN_SPEED) starSettings.speed--;
    } else if (virtualKey == VK_PRIOR) {
        if (starSettings.speed != MAX_SPEED) starSettings.speed++;
    } else if (virtualKey == TRAIL_KEY) {
        starSettings.trailsOn = starSettings.trailsOn ? 0 : 1;
    }
    return 0;
}
