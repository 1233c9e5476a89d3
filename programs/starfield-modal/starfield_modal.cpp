// starfield-modal: the timer-drawn star field with the text overlay, hosted as a modal
// dialog. Its frame ticks draw through a paint of their own.
#include <windows.h>

#include "common_handlers.h"
#include "modal_host.h"
#include "overlay_layers.h"
#include "star_frame.h"
#include "start_values.h"
#include "text_block.h"

StarSettings starSettings = {2, 1, 0};
RECT clientRect;

INT_PTR CALLBACK StarfieldDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
            SetFrameGeometry(clientRect);
            if (wParam == FRAME_TIMER_ID) {
                PAINTSTRUCT paint;
                HDC paintDC = BeginPaint(window, &paint);
                RenderStarFrame(paintDC, &clientRect, blackBrush);
                EndPaint(window, &paint);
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
        case WM_ERASEBKGND: return 1;
        case WM_COMMAND:
            // The dialog keyboard interface turns Esc into a cancel command: it ends the
            // program as Esc ends the others.
            if (LOWORD(wParam) == IDCANCEL) return HandleControlKey(window, VK_ESCAPE);
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
