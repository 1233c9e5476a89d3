// Arbitrary bytes as a whole module, used the way the programs use theirs: the bytes load
// as a .res module, the dialog of either host is created on the headless display, and icon
// 200 is read at the sizes the window frame shows. Each step either works or fails cleanly.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kernel/module.h"
#include "testing/harness.h"
#include "icon_image.h"
#include "icon_resource.h"

namespace {

INT_PTR CALLBACK IgnoringDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The class the modeless programs' templates name.
void RegisterDialogClass() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.lpszClassName = "DLGCLASS";
    RegisterClassExA(&windowClass);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::UseHeadlessDisplay();
    RegisterDialogClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HMODULE module = kernel::LoadModuleFromRes(data, size);
    if (!module) return 0;
    const LPCSTR dialogNames[] = {"MyDialog", MAKEINTRESOURCEA(101)};  // the modeless and the modal host's
    for (LPCSTR name : dialogNames)
        if (HWND dialog = CreateDialogParamA(module, name, NULL, IgnoringDialogProc, 0))
            DestroyWindow(dialog);
    // LoadIconA keeps every icon it makes for the life of the process, so the reads go
    // through the same group and image readers without making handles.
    for (int iconSize : {16, user::kStandardIconSize, 48})
        user::LoadGroupIconImage(module, MAKEINTRESOURCEA(200), iconSize);
    kernel::UnloadModule(module);
    harness::ResetWindowSystem();
    return 0;
}
