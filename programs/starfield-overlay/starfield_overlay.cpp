// starfield-overlay: a star frame on every paint, then the text overlay over the paint
// rectangle. The frame timer only refills the overlay's background black.
#include <windows.h>

#include "common_handlers.h"
#include "modeless_host.h"
#include "overlay_layers.h"
#include "star_frame.h"
#include "start_values.h"
#include "text_block.h"

// At speed 1 a star that stays in view is drawn at depths 255 down to 1, so it lasts 255 frames
// before it respawns.
StarSettings starSettings = {1, 1, 0};
RECT clientRect;

LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetTitleAndIcon(window);
            CreateOverlayLayers(window, &clientRect);
            // Only the size is set here; the centre is derived when a paint calls
            // SetFrameGeometry.
            frameGeometry.width = clientRect.right;
            frameGeometry.height = clientRect.bottom;
            AllocateStarPool();
            return 0;
        case WM_DESTROY:
            StopOverlayTimers(window);
            ReleaseStarPool();
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN: return HandleControlKey(window, wParam);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC paintDC = BeginPaint(window, &paint);
            SetFrameGeometry(clientRect);
            RenderStarFrame(paintDC, &clientRect, blackBrush);
            // The overlay has to follow the star frame, whose blit covers the client area and
            // would hide text drawn earlier.
            ComposeOverlay(paintDC, &paint.rcPaint);
            EndPaint(window, &paint);
            return 1;
        }
        case WM_TIMER:
            // Refreshed on either timer, so the next paint sizes its star frame to the current
            // window.
            GetClientRect(window, &clientRect);
            if (wParam == FRAME_TIMER_ID) {
                GetClientRect(window, &clientRect);
                FillRect(overlayLayers.backgroundLayer, &clientRect, (HBRUSH)GetStockObject(BLACK_BRUSH));
                // The paint this requests steps the stars, so the frame timer sets their pace.
                // FALSE asks for no background erase.
                InvalidateRect(window, NULL, FALSE);
            } else if (wParam == TEXT_TIMER_ID) {
                AdvanceTextBlock(window, overlayLayers.textLayer, &clientRect);
            }
            return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
