// DialogBoxParamA: the modal loop. It runs the thread's messages through the dialog
// keyboard interface until its dialog is destroyed or the quit message comes.
#include "dialog.h"
#include "user/window.h"

namespace {

// The result of a dialog that its procedure never ended: IDOK when the quit message ended
// the loop, 0 when the window was destroyed under it.
constexpr INT_PTR kResultAfterQuit = IDOK;
constexpr INT_PTR kResultAfterDestroy = 0;

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    // An owner that names no window fails the call before anything is built, as on Windows.
    if (owner && !user::LookUpWindowOrFail(owner)) return 0;
    HWND dialog = user::CreateDialogFromResource(instance, templateName, dialogProc, initParam);
    if (!dialog || !IsWindow(dialog)) return -1;
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);

    INT_PTR result = kResultAfterDestroy;
    MSG msg;
    while (IsWindow(dialog)) {
        BOOL fetched = GetMessageA(&msg, nullptr, 0, 0);
        if (fetched == 0) {
            // The quit message belongs to the loop outside; leave it for that loop.
            PostQuitMessage(int(msg.wParam));
            result = kResultAfterQuit;
            break;
        }
        if (fetched == -1) break;
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}
