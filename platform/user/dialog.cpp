#include "dialog.h"

#include <algorithm>
#include <optional>

#include "display/display.h"
#include "dialog_template.h"
#include "dialog_units.h"
#include "screen.h"
#include "user/window.h"
#include "window_class.h"

namespace user {
namespace {

std::optional<DialogTemplate> LoadTemplate(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (!resource) return std::nullopt;
    const void* bytes = LockResource(LoadResource(instance, resource));
    DWORD size = SizeofResource(instance, resource);
    if (!bytes) return std::nullopt;
    auto parsed = ParseDialogTemplate(static_cast<const uint8_t*>(bytes), size);
    // This covers a resource that exists but does not parse. When it is not found at all, the last
    // error is left as the lookup set it.
    if (!parsed) SetLastError(ERROR_INVALID_PARAMETER);
    return parsed;
}

const WindowClass* ClassOf(const DialogTemplate& dialog) {
    // A template that names no class gets the built-in dialog class, which skips the extra-bytes
    // check below.
    if (dialog.className.empty()) return &DialogClass();
    const WindowClass* windowClass = FindClass(dialog.className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // The dialog manager keeps its DWLP_ values in the window's extra bytes.
    if (windowClass->windowExtra < DLGWINDOWEXTRA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return windowClass;
}

// Places the window: DS_CENTER centres the whole window in the working area, otherwise the
// template's position is the client area's, from the screen's top-left corner.
void Place(const DialogTemplate& dialog, BaseUnits base, WindowParams& params) {
    SIZE size = params.clientSize;
    // Framing a client area placed at (0, 0) makes left and top the negated border sizes, which
    // the centring below uses to get from the window's corner to the client's.
    RECT frame = FrameAroundClient(POINT{0, 0}, size, dialog.style);
    LONG width = frame.right - frame.left;
    LONG height = frame.bottom - frame.top;
    POINT client{HorizontalPixels(dialog.x, base), VerticalPixels(dialog.y, base)};
    if (dialog.style & DS_CENTER) {
        RECT work = WorkArea();
        // A window larger than the working area is pinned to its left and top edges instead of
        // starting outside it: width 900 in 0..800 gives -50, raised to 0.
        LONG left = std::max(work.left, work.left + (work.right - work.left - width) / 2);
        LONG top = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
        // With a working area of 0..800, a window 206 wide and frame.left at -3, left is 297 and
        // the client area starts at 300.
        client = POINT{left - frame.left, top - frame.top};
    }
    params.clientOrigin = client;
    params.windowRect = FrameAroundClient(client, size, dialog.style);
}

}  // namespace

HWND CreateDialogFromResource(HINSTANCE instance, LPCSTR templateName, DLGPROC dialogProc, LPARAM initParam) {
    std::optional<DialogTemplate> dialog = LoadTemplate(instance, templateName);
    if (!dialog) return nullptr;
    const WindowClass* windowClass = ClassOf(*dialog);
    if (!windowClass) return nullptr;
    if (!display::Open()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }

    BaseUnits base = DialogBaseUnits(*dialog);
    WindowParams params;
    params.windowClass = windowClass;
    params.instance = instance;
    params.style = dialog->style;
    params.exStyle = dialog->exStyle;
    params.title = dialog->title;
    // Like Windows' largest window, no larger than the screen; never negative.
    RECT work = WorkArea();
    params.clientSize = SIZE{std::clamp(HorizontalPixels(dialog->cx, base), 0, int(work.right - work.left)),
                             std::clamp(VerticalPixels(dialog->cy, base), 0, int(work.bottom - work.top))};
    params.dialogFont = (dialog->style & DS_SETFONT) ? CreateDialogFont(*dialog) : nullptr;
    Place(*dialog, base, params);

    HWND window = CreateWindowFromParams(params);
    if (!window) return nullptr;
    // The dialog procedure joins after creation: its first message is WM_SETFONT.
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    if (params.dialogFont)
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(params.dialogFont), FALSE);
    // No controls, so no control to give the focus to.
    if (IsWindow(window)) SendMessageA(window, WM_INITDIALOG, 0, initParam);
    // A procedure that destroyed its dialog while it initialised gets the handle back, stale
    // by now, with the error the show that follows it would meet, as Windows does.
    if (!IsWindow(window))
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    else if (dialog->style & WS_VISIBLE)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

}  // namespace user

using namespace user;

namespace {

// Messages whose result is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool ResultIsProceduresOwn(UINT message) {
    switch (message) {
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON: return true;
    }
    // The WM_CTLCOLOR messages have consecutive values, and their result is a brush that the
    // procedure returns directly.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

LRESULT DefaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Dialogs are erased in the button face colour, whatever background brush their class has.
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_CLOSE:
            // Closing a dialog asks it to cancel; only its procedure can end it.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

}  // namespace

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND, DLGPROC dialogProc,
                               LPARAM initParam) {
    return CreateDialogFromResource(instance, templateName, dialogProc, initParam);
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!LookUpWindowOrFail(dialog)) return 0;
    auto dialogProc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (dialogProc) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = dialogProc(dialog, message, wParam, lParam);
        if (handled && ResultIsProceduresOwn(message)) return handled;
        if (handled) return LookUpWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        if (!LookUpWindow(dialog)) return 0;
    }
    return DefaultDialogProcessing(dialog, message, wParam, lParam);
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    // Messages for other windows return FALSE and remain the caller's to dispatch. After TRUE the
    // message has been dealt with, and dispatching it again would deliver it twice.
    if (!dialog || !msg || !LookUpWindow(dialog) || msg->hwnd != dialog) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The dialog can claim a key by answering DLGC_WANTMESSAGE; the key then skips the
        // translation into commands and is dispatched normally.
        LRESULT wants = SendMessageA(dialog, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(wants & DLGC_WANTMESSAGE)) {
            switch (msg->wParam) {
                case VK_ESCAPE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
                case VK_RETURN: {
                    LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                    // The reply has DC_HASDEFID in its high word and the button's id in the low
                    // word. If the procedure does not answer, default handling returns 0, the high
                    // word does not match, and Enter sends IDOK.
                    WPARAM id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
                    SendMessageA(dialog, WM_COMMAND, id, 0);
                    return TRUE;
                }
                case VK_TAB: SendMessageA(dialog, WM_NEXTDLGCTL, 0, 0); return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                    // They move between controls; a dialog without controls just takes them.
                    return TRUE;
            }
        }
    }
    // Reached by messages other than key presses, by keys not listed above and by keys the dialog
    // claimed.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
