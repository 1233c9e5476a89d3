#include "update_region.h"

#include "device_context.h"
#include "user/window.h"

namespace user {

void EraseNow(HWND window) {
    Window* w = LookUpWindow(window);
    if (!w || !w->erasePending) return;
    // Cleared before the message goes out, so that a nested call from the window procedure does
    // not erase a second time.
    w->erasePending = false;
    if (w->update.IsEmpty()) return;
    HDC dc = CreateWindowDC(window, w->update);
    LRESULT erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseWindowDC(window, dc);
    // The handler may have destroyed the window, so the record is looked up afresh.
    if ((w = LookUpWindow(window))) w->eraseRefused = erased == 0;
}

HWND WindowNeedingPaint(HWND window) {
    for (HWND candidate : WindowsInCreationOrder()) {
        if (window && candidate != window) continue;
        Window* w = LookUpWindow(candidate);
        if (w && w->visible && !w->update.IsEmpty()) return candidate;
    }
    return nullptr;
}

}  // namespace user

using namespace user;

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        for (HWND each : AllWindows()) InvalidateRect(each, rect, erase);
        return TRUE;
    }
    Window* w = LookUpWindowOrFail(window);
    if (!w) return FALSE;
    // A hidden window has nothing on the screen to repaint.
    if (!w->visible) return TRUE;
    RECT area = rect ? gdi::IntersectRects(*rect, w->client.Bounds()) : w->client.Bounds();
    if (gdi::IsEmptyRect(area)) return TRUE;
    w->update.Add(area);
    // A pending erase is kept when a later call passes FALSE.
    if (erase) w->erasePending = true;
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return FALSE;
    if (rect)
        w->update.Subtract(*rect);
    else
        w->update.Clear();
    if (w->update.IsEmpty()) w->erasePending = w->eraseRefused = false;
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    if (!LookUpWindowOrFail(window)) return FALSE;
    if (erase) EraseNow(window);
    Window* w = LookUpWindow(window);
    if (!w) return FALSE;
    if (rect) *rect = w->update.IsEmpty() ? RECT{} : w->update.Bounds();
    return !w->update.IsEmpty();
}
