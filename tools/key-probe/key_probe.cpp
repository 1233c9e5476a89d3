// key-probe: a window that prints one line per key, character, context menu, app command,
// focus and activation message it receives, for a test that types at it with real keys. Built natively and
// for Windows from this one source, so the lines of our window system and of Windows' (Wine's) can be
// compared. Esc ends it; the window menu and closing are printed, not acted on, so a stray
// Alt or Alt+F4 shows as a line instead of ending the run.
#include <windows.h>

#include <stdio.h>

namespace {

bool ended = false;

void Line(const char* name, unsigned long wParam, unsigned long lParam) {
    if (ended) return;
    printf("%s %#lx %#lx\n", name, wParam, lParam);
    fflush(stdout);
}

const char* KeyName(UINT message) {
    switch (message) {
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
        case WM_SYSKEYUP: return "WM_SYSKEYUP";
        case WM_CHAR: return "WM_CHAR";
        case WM_DEADCHAR: return "WM_DEADCHAR";
        case WM_SYSCHAR: return "WM_SYSCHAR";
        case WM_SYSDEADCHAR: return "WM_SYSDEADCHAR";
    }
    return nullptr;
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const char* name = KeyName(message)) {
        Line(name, (unsigned long)wParam, (unsigned long)lParam);
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
            ended = true;
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
        // The other window's handle and the minimised flag differ between systems.
        case WM_ACTIVATE: Line("WM_ACTIVATE", LOWORD(wParam), 0); break;
        case WM_ACTIVATEAPP: Line("WM_ACTIVATEAPP", (unsigned long)wParam, 0); break;
        case WM_SETFOCUS: Line("WM_SETFOCUS", 0, 0); break;
        case WM_KILLFOCUS: Line("WM_KILLFOCUS", 0, 0); break;
        // Whether wParam is this window (handles differ), and where (-1: from the keyboard).
        case WM_CONTEXTMENU: Line("WM_CONTEXTMENU", (HWND)wParam == window, (DWORD)lParam); break;
        case WM_APPCOMMAND: Line("WM_APPCOMMAND", (HWND)wParam == window, (DWORD)lParam); break;
        case WM_SYSCOMMAND:
            Line("WM_SYSCOMMAND", (unsigned long)(wParam & 0xFFF0), (unsigned long)lParam);
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_CLOSE: Line("WM_CLOSE", 0, 0); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main() {
    WNDCLASSEXA record = {};
    record.cbSize = sizeof record;
    record.lpfnWndProc = ProbeProc;
    record.cbWndExtra = DLGWINDOWEXTRA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    record.lpszClassName = "PROBECLASS";
    RegisterClassExA(&record);
    HWND window =
        CreateDialogParamA(GetModuleHandleA(nullptr), "ProbeDialog", nullptr, DLGPROC(ProbeProc), 0);
    if (!window) {
        fprintf(stderr, "key-probe: no window (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    SetWindowTextA(window, "key probe");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
