#include "user/window.h"

#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "kernel/handle_table.h"
#include "kernel/handle_tags.h"
#include "user/message_queue.h"
#include "timer.h"
#include "update_region.h"
#include "window_class.h"
#include "device_context.h"

namespace user {
namespace {

// Frame of a window with a caption: a 3-pixel dialog border and a 19-pixel caption bar.
constexpr LONG kDialogBorder = 3;
constexpr LONG kPlainBorder = 1;
constexpr LONG kCaptionHeight = 19;

kernel::HandleTable<Window>& Table() {
    static kernel::HandleTable<Window> table(kernel::kWindowTag);
    return table;
}

// The order matters to paint selection, where the oldest window comes first, and to Deactivate,
// where the newest does.
std::vector<HWND>& CreationOrder() {
    static std::vector<HWND> order;
    return order;
}

HWND activeWindow = nullptr;
HWND focusLeftFrom = nullptr;  // the active window when the display gave the focus away

uintptr_t Key(HWND window) { return reinterpret_cast<uintptr_t>(window); }

void Activate(HWND window, bool appWasActive) {
    // Set before the messages go out, so a procedure that asks for the active window while
    // handling them gets the new one.
    activeWindow = window;
    if (!appWasActive) SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
    // Default processing of WM_ACTIVATE gives the window the focus.
    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
}

// Takes activation from the window and hands it to `next` (none: the program is no longer
// the active one).
void DeactivateFor(HWND window, HWND next) {
    // Cleared first, so that losing the display focus again during these messages finds nothing to
    // do.
    activeWindow = nullptr;
    SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    if (!next) SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    Window* w = LookUpWindow(window);
    if (w && w->hasFocus) {
        w->hasFocus = false;
        SendMessageA(window, WM_KILLFOCUS, 0, 0);
    }
    // The program stays active during a handover, so the next window gets no WM_ACTIVATEAPP.
    if (next) Activate(next, true);
}

// Hands activation to the most recently created window that is still visible.
void Deactivate(HWND window) {
    HWND next = nullptr;
    // The last match wins. With A, B and C created in that order and B hidden, deactivating C
    // picks A.
    for (HWND candidate : CreationOrder()) {
        Window* w = LookUpWindow(candidate);
        if (candidate != window && w && w->visible && !w->destroying) next = candidate;
    }
    DeactivateFor(window, next);
}

void Show(HWND window) {
    SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
    Window* w = LookUpWindow(window);
    // The WM_SHOWWINDOW handler may have destroyed the window or already shown it; either way
    // nothing is left to do.
    if (!w || w->visible) return;
    // Must come before InvalidateRect, which ignores hidden windows.
    w->visible = true;
    if (display::Backend* backend = display::Current()) backend->ShowWindow(window, true);
    Activate(window, activeWindow != nullptr);
    InvalidateRect(window, nullptr, TRUE);
    EraseNow(window);
    w = LookUpWindow(window);
    // Size and position are announced only on the first showing.
    if (!w || w->everShown) return;
    w->everShown = true;
    // Width goes in the low word and height in the high word: 640 by 480 gives 0x01E00280. Both
    // values are packed before the first send, because the WM_SIZE handler may destroy the window.
    LPARAM size = MAKELONG(w->client.width, w->client.height);
    LPARAM origin = MAKELONG(w->clientOrigin.x, w->clientOrigin.y);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, size);
    SendMessageA(window, WM_MOVE, 0, origin);
}

void Hide(HWND window) {
    SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
    Window* w = LookUpWindow(window);
    if (!w || !w->visible) return;
    w->visible = false;
    // Nothing is lost by dropping the pending paint, since Show invalidates the whole client area
    // again.
    w->update.Clear();
    w->erasePending = w->eraseRefused = false;
    if (display::Backend* backend = display::Current()) backend->ShowWindow(window, false);
    if (activeWindow == window) Deactivate(window);
}

// Forgets the record and everything that hangs on it.
void RemoveRecord(HWND window) {
    // The handle must still be live here, as the record is used without a test.
    Window* w = LookUpWindow(window);
    KillTimersOf(window);
    DropMessagesOf(window);
    DeleteWindowDCs(window);
    if (w->dialogFont) DeleteObject(w->dialogFont);
    if (display::Backend* backend = display::Current()) backend->RemoveWindow(window);
    auto& order = CreationOrder();
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    if (activeWindow == window) activeWindow = nullptr;
    if (focusLeftFrom == window) focusLeftFrom = nullptr;
    // Goes last, because the handle stops resolving here and the steps above still need the
    // record.
    Table().Remove(Key(window));
}

// The whole value must fit. With 16 extra bytes and an 8-byte LONG_PTR, 8 is the last valid index.
// Negative values are refused before the cast, which would turn them into huge ones.
bool ExtraBytesHold(const Window& w, int index) {
    return index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w.extraBytes.size();
}

}  // namespace

Window* LookUpWindow(HWND window) { return Table().Find(Key(window)); }

Window* LookUpWindowOrFail(HWND window) {
    Window* w = LookUpWindow(window);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::vector<HWND> AllWindows() { return CreationOrder(); }

const std::vector<HWND>& WindowsInCreationOrder() { return CreationOrder(); }

// Checks the stored handle against the table, so callers get either a live window or null.
HWND ActiveWindow() { return LookUpWindow(activeWindow) ? activeWindow : nullptr; }

void TakeDisplayFocus(HWND window) {
    if (!window) window = focusLeftFrom;
    Window* w = LookUpWindow(window);
    // A repeated focus event for the window already active ends here and sends no second round of
    // messages.
    if (!w || !w->visible || w->destroying || activeWindow == window) return;
    // With another window active this is a handover inside the program; otherwise the program
    // itself becomes active, and the window is told so by WM_ACTIVATEAPP.
    if (HWND previous = ActiveWindow())
        DeactivateFor(previous, window);
    else
        Activate(window, false);
}

void LoseDisplayFocus(HWND window) {
    if (!window || activeWindow != window || !LookUpWindow(window)) return;
    // Stored before the messages go out: if a handler destroys the window, RemoveRecord can still
    // clear this, where a later store would leave a dead handle.
    focusLeftFrom = window;
    DeactivateFor(window, nullptr);
}

RECT FrameAroundClient(POINT clientOrigin, SIZE clientSize, DWORD style) {
    LONG border = 0;
    if (style & (WS_DLGFRAME | DS_MODALFRAME))
        border = kDialogBorder;
    else if (style & WS_BORDER)
        border = kPlainBorder;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask has to match;
    // either bit alone gives a border without a caption.
    LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    // With WS_CAPTION, a client area at (100, 100) of 200 by 50 gets the frame (97, 78) to (303,
    // 153): 3 pixels on each side and 19 more on top.
    return RECT{clientOrigin.x - border, clientOrigin.y - border - caption,
                clientOrigin.x + clientSize.cx + border, clientOrigin.y + clientSize.cy + border};
}

HWND CreateWindowFromParams(const WindowParams& params) {
    display::Backend* backend = display::Open();
    if (!backend) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    auto record = std::make_unique<Window>();
    Window* w = record.get();
    w->windowClass = params.windowClass;
    w->procedure = params.windowClass->procedure;
    w->instance = params.instance;
    // Visibility is kept in `visible` alone. WS_VISIBLE is therefore stripped, creation does not
    // show the window, and GetWindowLongPtrA puts the bit back when asked for the style.
    w->style = params.style & ~WS_VISIBLE;
    w->exStyle = params.exStyle;
    w->windowRect = params.windowRect;
    w->clientOrigin = params.clientOrigin;
    w->client = gdi::Surface(params.clientSize.cx, params.clientSize.cy);
    w->dialogFont = params.dialogFont;
    w->extraBytes.assign(size_t(params.windowClass->windowExtra), 0);
    HWND window = reinterpret_cast<HWND>(Table().Insert(std::move(record)));
    if (!window) {
        // With no record in the table, RemoveRecord cannot delete the font, so it is done here;
        // from the insertion on, the font goes with the record.
        if (params.dialogFont) DeleteObject(params.dialogFont);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    w->handle = window;
    CreationOrder().push_back(window);

    if (!backend->AddWindow(window, params.clientSize.cx, params.clientSize.cy, params.clientOrigin,
                            params.windowRect)) {
        RemoveRecord(window);
        // Set after the removal, so the cleanup calls cannot replace this code with one of their
        // own.
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    CREATESTRUCTA create{};
    create.lpCreateParams = params.createParam;
    create.hInstance = params.instance;
    create.cx = params.windowRect.right - params.windowRect.left;
    create.cy = params.windowRect.bottom - params.windowRect.top;
    create.x = params.windowRect.left;
    create.y = params.windowRect.top;
    create.style = LONG(params.style);
    create.lpszName = params.title.c_str();
    create.lpszClass = params.windowClass->name.c_str();
    create.dwExStyle = params.exStyle;
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. If the first handler
    // destroyed it, WM_CREATE is skipped and the last line returns null.
    if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        (LookUpWindow(window) &&
         SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)) {
        DestroyWindow(window);
        return nullptr;
    }
    return LookUpWindow(window) ? window : nullptr;
}

void MarkDrawn(HWND window, const RECT& rect) {
    Window* w = LookUpWindow(window);
    if (!w) return;
    RECT drawn = gdi::IntersectRects(rect, w->client.Bounds());
    if (gdi::IsEmptyRect(drawn)) return;
    RECT& area = w->unpresented;
    if (gdi::IsEmptyRect(area)) {
        area = drawn;
        return;
    }
    // The result is one bounding box, so it may cover pixels nobody drew: (0, 0, 10, 10) and (50,
    // 50, 60, 60) become (0, 0, 60, 60).
    area = RECT{std::min(area.left, drawn.left), std::min(area.top, drawn.top),
                std::max(area.right, drawn.right), std::max(area.bottom, drawn.bottom)};
}

bool PresentDueWindows() {
    display::Backend* backend = display::Current();
    if (!backend) return true;
    std::vector<Window*> drawn;
    for (HWND window : CreationOrder()) {
        Window* w = LookUpWindow(window);
        if (!w) continue;
        // A DC still held may draw at any time, so all it can reach counts as drawn.
        if (!w->dcs.empty()) MarkDrawn(window, w->client.Bounds());
        // Pixels drawn again as they were need no present, nor a wait for the next refresh.
        if (!w->visible || w->client.content == w->presented) w->unpresented = RECT{};
        if (!gdi::IsEmptyRect(w->unpresented)) drawn.push_back(w);
    }
    if (drawn.empty()) return true;
    uint64_t now = backend->Now();
    if (!display::PresentAllowed(now)) return false;
    for (Window* w : drawn) {
        backend->Present(w->handle, w->client, w->unpresented, w->paintCount);
        w->unpresented = RECT{};
        w->presented = w->client.content;
    }
    display::NotePresented(now);
    return true;
}

}  // namespace user

using namespace user;

BOOL WINAPI IsWindow(HWND window) { return LookUpWindow(window) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND window) {
    Window* w = LookUpWindowOrFail(window);
    return w && w->visible;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return FALSE;
    bool wasVisible = w->visible;
    bool show = command != SW_HIDE;
    if (show && !wasVisible) Show(window);
    if (!show && wasVisible) Hide(window);
    return wasVisible;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = LookUpWindow(window);
    if (!w) SetLastError(ERROR_ACCESS_DENIED);  // what Windows leaves for a stale handle
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (w->visible) {
        // Done here and not through Hide, so a window being destroyed gets no WM_SHOWWINDOW.
        w->visible = false;
        if (display::Backend* backend = display::Current()) backend->ShowWindow(window, false);
        if (activeWindow == window) Deactivate(window);
    }
    // Both handlers can still use the handle, for example to read user data, because the record is
    // removed only after them.
    SendMessageA(window, WM_DESTROY, 0, 0);
    SendMessageA(window, WM_NCDESTROY, 0, 0);

    // The record stays until here: `destroying` keeps nested calls from removing it.
    RemoveRecord(window);
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!LookUpWindowOrFail(window)) return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    if (!LookUpWindowOrFail(window) || !text || maxCount <= 0) return 0;
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = LookUpWindowOrFail(window);
    if (!w || !rect) return FALSE;
    *rect = w->client.Bounds();
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window* w = LookUpWindowOrFail(window);
    if (!w || !rect) return FALSE;
    *rect = w->windowRect;
    return TRUE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_STYLE: return LONG_PTR(w->style | (w->visible ? WS_VISIBLE : 0));
        case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
        case GWLP_USERDATA: return w->userData;
    }
    // Indexes other than the named ones are byte offsets into the extra bytes that the window
    // class asked for.
    if (!ExtraBytesHold(*w, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value;
    // Copied bytewise, since an offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, &w->extraBytes[size_t(index)], sizeof value);
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    Window* w = LookUpWindowOrFail(window);
    if (!w) return 0;
    // This read also sets the error code for an invalid index, which is why the bounds check
    // further down merely returns 0.
    LONG_PTR previous = GetWindowLongPtrA(window, index);
    switch (index) {
        // Takes effect with the next message, as SendMessageA reads the procedure from the record
        // each time.
        case GWLP_WNDPROC: w->procedure = reinterpret_cast<WNDPROC>(value); return previous;
        case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return previous;
        case GWL_STYLE: w->style = DWORD(value) & ~WS_VISIBLE; return previous;
        case GWL_EXSTYLE: w->exStyle = DWORD(value); return previous;
        case GWLP_USERDATA: w->userData = value; return previous;
    }
    if (!ExtraBytesHold(*w, index)) return 0;
    std::memcpy(&w->extraBytes[size_t(index)], &value, sizeof value);
    return previous;
}
