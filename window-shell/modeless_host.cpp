/*
 * Runs a program from process entry to exit code. ProgramEntry fills the module and icon handles,
 * then StarfieldWinMain registers the class, creates the window from its template and enters
 * RunMessageLoop. The loop's result travels back through both to ExitProcess.
 */
#include "modeless_host.h"

#include <commctrl.h>

#include "start_failure.h"
#include "start_values.h"

void ProgramEntry() {
    moduleHandle = GetModuleHandleA(NULL);
    smallIcon = LoadIconA(moduleHandle, MAKEINTRESOURCE(APP_ICON_ID));
    GetCommandLineA();
    InitCommonControls();
    int result = StarfieldWinMain(moduleHandle, NULL, NULL, SW_SHOWDEFAULT);
    ExitProcess(result);
}

int StarfieldWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSEXA windowClass;
    HICON applicationIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = StarfieldWindowProc;
    windowClass.cbClsExtra = 0;
    // A class used by a dialog template must reserve these extra bytes, where the dialog manager
    // keeps its own state.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = applicationIcon;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // A system colour index passed as a brush must have one added.
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = "DLGCLASS";
    windowClass.hIconSm = applicationIcon;

    blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    // Must come before CreateDialogParamA, which looks the class up by name.
    RegisterClassExA(&windowClass);

    // The class is named in the template, so StarfieldWindowProc is the window procedure
    // and gets every message itself; the dialog procedure argument is the same function.
    HWND mainWindow = CreateDialogParamA(moduleHandle, "MyDialog", NULL, (DLGPROC)StarfieldWindowProc, 0);
    if (mainWindow == NULL) ExitOnFailedStart("the main window");
    ShowWindow(mainWindow, SW_SHOWDEFAULT);
    UpdateWindow(mainWindow);
    return (int)RunMessageLoop(mainWindow);
}

WPARAM RunMessageLoop(HWND mainWindow) {
    MSG message;
    for (;;) {
        // Marking the whole window dirty before each wait makes GetMessageA produce WM_PAINT
        // whenever nothing else is queued, so drawing repeats without a timer. FALSE leaves the
        // old picture unerased.
        InvalidateRect(mainWindow, NULL, FALSE);
        if (!GetMessageA(&message, NULL, 0, 0)) return message.wParam;
        if (!IsDialogMessageA(NULL, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
