// starfield-basic: the star field alone, one frame on every paint.
#include <windows.h>

#include "common_handlers.h"
#include "modeless_host.h"
#include "star_frame.h"
#include "start_values.h"

StarSettings starSettings = {2, 1, 0};
RECT clientRect;

LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetTitleAndIcon(window);
            AllocateStarPool();
            return 0;
        case WM_DESTROY:
            ReleaseStarPool();
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN: return HandleControlKey(window, wParam);
        case WM_PAINT: {
            // The client rectangle is read and the geometry set before painting begins.
            PAINTSTRUCT paint;
            GetClientRect(window, &clientRect);
            SetFrameGeometry(clientRect);
            HDC paintDC = BeginPaint(window, &paint);
            RenderStarFrame(paintDC, &clientRect, blackBrush);
            EndPaint(window, &paint);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
