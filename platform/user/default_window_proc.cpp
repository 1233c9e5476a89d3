// DefWindowProcA: Windows' default handling of the messages the programs pass on.
#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "icon_resource.h"
#include "user/keyboard.h"
#include "user/window.h"
#include "window_class.h"

using namespace user;

namespace {

// A null text becomes an empty title. The title is stored even without a display backend, so
// WM_GETTEXT still answers from it.
void SetTitle(HWND window, Window& w, LPCSTR text) {
    w.title = text ? text : "";
    if (display::Backend* backend = display::Current()) backend->SetTitle(window, w.title);
}

// The frame shows the small icon, or the big one when there is no small one.
void ShowIcon(HWND window, const Window& w) {
    display::Backend* backend = display::Current();
    if (!backend) return;
    HICON shown = w.smallIcon ? w.smallIcon : w.bigIcon;
    // With neither icon set on the window, the class's icons are tried in the same order, small
    // before big. If that finds nothing either, the backend is given null.
    if (!shown && w.windowClass)
        shown = w.windowClass->smallIcon ? w.windowClass->smallIcon : w.windowClass->icon;
    backend->SetIcon(window, shown ? FindIcon(shown) : nullptr);
}

LRESULT CopyTitle(const Window& w, WPARAM capacity, LPSTR buffer) {
    if (!buffer || capacity == 0) return 0;
    // The capacity includes the terminating zero: a capacity of 4 with the title "Hello" copies
    // "Hel" and returns 3. The zero capacity rejected above would wrap around in this subtraction.
    size_t count = std::min(w.title.size(), size_t(capacity) - 1);
    std::memcpy(buffer, w.title.data(), count);
    buffer[count] = '\0';
    return LRESULT(count);
}

// What the window menu waits for: an Alt that went down as a system key, with no other
// system key down and no key let go since, or F10 that went down without Shift; their
// release asks for the menu.
bool altDown = false;
bool f10Down = false;

// The application command a key stands for; 0 for other keys.
WORD AppCommandOfKey(WPARAM key) {
    if (key >= VK_BROWSER_BACK && key <= VK_MEDIA_PLAY_PAUSE)
        return WORD(key - VK_BROWSER_BACK + APPCOMMAND_BROWSER_BACKWARD);
    return 0;
}

void SendContextMenu(HWND window) { SendMessageA(window, WM_CONTEXTMENU, WPARAM(window), LPARAM(-1)); }

// A key's application command, with the keys held as the mouse messages' flags carry them.
void SendAppCommand(HWND window, WORD command) {
    WORD keys = (KeyHeld(VK_SHIFT) ? MK_SHIFT : 0) | (KeyHeld(VK_CONTROL) ? MK_CONTROL : 0);
    SendMessageA(window, WM_APPCOMMAND, WPARAM(window),
                 LPARAM(DWORD(command | FAPPCOMMAND_KEY) << 16 | keys));
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return 0;
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !w->hasFocus) {
                w->hasFocus = true;
                SendMessageA(window, WM_SETFOCUS, 0, 0);
            }
            return 0;
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (create && create->lpszName) SetTitle(window, *w, create->lpszName);
            return TRUE;
        }
        case WM_SETTEXT: SetTitle(window, *w, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
        case WM_GETTEXT: return CopyTitle(*w, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH: return LRESULT(w->title.size());
        case WM_SETICON: {
            HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
            HICON previous = slot;
            slot = reinterpret_cast<HICON>(lParam);
            ShowIcon(window, *w);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
        case WM_ERASEBKGND: {
            HBRUSH brush = w->windowClass ? w->windowClass->background : nullptr;
            if (!brush) return 0;
            RECT client = w->client.Bounds();
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_NCACTIVATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_KEYDOWN:
            if (WORD command = AppCommandOfKey(wParam)) SendAppCommand(window, command);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 asks to close, as a posted system command; Shift+F10 for the context menu.
            if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
                PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            if (wParam == VK_F10) {
                f10Down = !KeyHeld(VK_SHIFT);
                if (!f10Down) SendContextMenu(window);
            }
            // An Alt held down repeats; the other Alt going down waits too.
            if (wParam != VK_MENU)
                altDown = false;
            else if (!(lParam & (LPARAM(1) << 30)))
                altDown = true;
            if (WORD command = AppCommandOfKey(wParam)) SendAppCommand(window, command);
            return 0;
        case WM_KEYUP:
            altDown = false;
            if (wParam == VK_APPS) SendContextMenu(window);
            return 0;
        case WM_SYSKEYUP:
            if (wParam == VK_APPS) SendContextMenu(window);
            // F10, or an Alt pressed and released alone (no other Alt still held, so no Alt
            // context), asks for the window menu; there is none to open.
            if (wParam == VK_F10 ? f10Down : wParam == VK_MENU && altDown && !(lParam & (LPARAM(1) << 29)))
                SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
            altDown = f10Down = false;
            return 0;
        case WM_SYSCHAR:
            // Alt+Tab and Alt+Esc belong to the desktop's window switching, not to the menu.
            if (wParam != VK_TAB && wParam != VK_ESCAPE)
                SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
            return 0;
    }
    return 0;
}
