// Start-up of the program whose main window is a modal dialog made from template 101; the
// platform's modal loop runs it.
#pragma once
#include <windows.h>

#include "program_entry.h"

#define MODAL_DIALOG_ID 101

// Defined by the program: the procedure of its dialog.
INT_PTR CALLBACK StarfieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
