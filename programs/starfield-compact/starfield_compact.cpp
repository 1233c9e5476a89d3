// starfield-compact: the star field alone in the smaller window, set up at creation with a
// client rectangle read once.
#include <windows.h>

#include "common_handlers.h"
#include "modeless_host.h"
#include "star_frame.h"
#include "start_values.h"

StarSettings starSettings = {2, 1, 0};
RECT clientRect;

LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetTitleAndIcon(window);
            GetClientRect(window, &clientRect);
            AllocateStarPool();
            return 0;
        case WM_DESTROY:
            ReleaseStarPool();
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN: return HandleControlKey(window, wParam);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC paintDC = BeginPaint(window, &paint);
            // Must precede the frame: RenderStarFrame returns without drawing while the width or
            // height is 0, and stars are projected around the centre set here.
            SetFrameGeometry(clientRect);
            RenderStarFrame(paintDC, &clientRect, blackBrush);
            // BeginPaint has validated the update region and this handler invalidates nothing, so
            // the next frame waits until something else causes a paint.
            EndPaint(window, &paint);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
