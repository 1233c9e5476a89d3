// starfield-timed: star frames drawn on the frame timer straight into the window, the text
// overlay composed on paint.
#include <windows.h>

#include "common_handlers.h"
#include "modeless_host.h"
#include "overlay_layers.h"
#include "star_frame.h"
#include "start_values.h"
#include "text_block.h"

StarSettings starSettings = {2, 1, 0};
RECT clientRect;

LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetTitleAndIcon(window);
            AllocateStarPool();
            CreateOverlayLayers(window, &clientRect);
            return 0;
        case WM_DESTROY:
            ReleaseStarPool();
            StopOverlayTimers(window);
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN: return HandleControlKey(window, wParam);
        case WM_TIMER:
            GetClientRect(window, &clientRect);
            if (wParam == FRAME_TIMER_ID) {
                SetFrameGeometry(clientRect);
                // A window DC reaches the whole client area, while a paint DC would be clipped to
                // the update region. It does not validate the window either, so paints stay
                // separate from frame ticks.
                HDC windowDC = GetDC(window);
                RenderStarFrame(windowDC, &clientRect, blackBrush);
                ReleaseDC(window, windowDC);
                // The frame just drawn has covered the text, so a paint is requested to compose
                // the overlay over it again.
                InvalidateRect(window, NULL, FALSE);
            } else if (wParam == TEXT_TIMER_ID) {
                AdvanceTextBlock(window, overlayLayers.textLayer, &clientRect);
            }
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC paintDC = BeginPaint(window, &paint);
            ComposeOverlay(paintDC, &paint.rcPaint);
            EndPaint(window, &paint);
            return 0;
        }
        // Claims the background as erased, so BeginPaint does not wipe the stars that the timer
        // drew; WM_PAINT itself does not redraw them.
        case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
