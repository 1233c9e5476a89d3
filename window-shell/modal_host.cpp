/*
 * Fills the shared handles first, because the dialog procedure already runs inside
 * DialogBoxParamA, which returns only when the dialog ends or fails with -1.
 */
#include "modal_host.h"

#include <commctrl.h>

#include "start_failure.h"
#include "start_values.h"

void ProgramEntry() {
    moduleHandle = GetModuleHandleA(NULL);
    InitCommonControls();
    smallIcon = LoadIconA(moduleHandle, MAKEINTRESOURCE(APP_ICON_ID));
    blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    if (DialogBoxParamA(moduleHandle, MAKEINTRESOURCE(MODAL_DIALOG_ID), NULL, StarfieldDialogProc, 0) == -1)
        ExitOnFailedStart("the dialog");
    ExitProcess(0);
}
