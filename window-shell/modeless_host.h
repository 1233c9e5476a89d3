// Start-up and message loop of the programs whose main window is a modeless window made from
// the dialog template MyDialog with the registered class DLGCLASS.
#pragma once
#include <windows.h>

#include "program_entry.h"

// Defined by each program: the procedure of its main window.
LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int StarfieldWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
WPARAM RunMessageLoop(HWND mainWindow);
