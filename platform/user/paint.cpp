// BeginPaint, EndPaint and UpdateWindow: painting takes the update region, erases it
// first when an erase is pending, and leaves the window valid.
#include <cstring>

#include "device_context.h"
#include "user/window.h"

using namespace user;

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = LookUpWindowOrFail(window);
    if (!w || !paint) return nullptr;
    gdi::Region region = std::move(w->update);
    w->update.Clear();
    bool erase = w->erasePending;
    bool refused = w->eraseRefused;
    w->erasePending = w->eraseRefused = false;
    ++w->paintCount;

    std::memset(paint, 0, sizeof *paint);
    HDC dc = CreateWindowDC(window, region);
    paint->hdc = dc;
    paint->rcPaint = region.IsEmpty() ? RECT{} : region.Bounds();
    paint->fErase = refused;
    if (erase && !region.IsEmpty())
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

// Both succeed on a stale handle, leaving only an error code, as on Windows.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!LookUpWindow(window)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return TRUE;
    }
    if (paint) ReleaseWindowDC(window, paint->hdc);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return TRUE;
    if (w->visible && !w->update.IsEmpty()) SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}
