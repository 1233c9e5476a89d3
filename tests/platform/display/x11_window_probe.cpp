// A program on the real (X11) display for the Xvfb tests: the TESTDIALOG window titled
// "x11 probe window" with icon 200 as its small icon, repainted continuously as the
// modeless programs are (with --idle, only when the system asks; with --band, a picture
// that stays the same but for rows 100 to 109). It prints one line per key, character and
// system command it gets, "ready" once its window is up, and at the end how many paints it made in how long;
// it exits with code 0 when its window is closed.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

unsigned long long paints = 0;
bool band = false;

constexpr RECT kBand{0, 100, 486, 110};

void Print(const char* what, WPARAM wParam, LPARAM lParam) {
    std::printf("%s 0x%llx 0x%llx\n", what, (unsigned long long)wParam, (unsigned long long)(DWORD)lParam);
    std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowTextA(window, "x11 probe window");
            SendMessageA(window, WM_SETICON, ICON_SMALL,
                         LPARAM(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(200))));
            return 0;
        case WM_KEYDOWN: Print("keydown", wParam, lParam); return 0;
        case WM_KEYUP: Print("keyup", wParam, lParam); return 0;
        case WM_SYSKEYDOWN: Print("syskeydown", wParam, lParam); break;
        case WM_SYSKEYUP: Print("syskeyup", wParam, lParam); break;
        case WM_CHAR: Print("char", wParam, lParam); return 0;
        case WM_SYSCHAR: Print("syschar", wParam, lParam); break;
        case WM_SYSCOMMAND: Print("syscommand", wParam, lParam); break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH brush = CreateSolidBrush(RGB(band ? 0 : paints % 256, 64, 128));
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            if (band) {
                brush = CreateSolidBrush(RGB(paints % 256, 0, 0));
                FillRect(dc, &kBand, brush);
                DeleteObject(brush);
            }
            EndPaint(window, &paint);
            ++paints;
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    band = argc > 1 && std::strcmp(argv[1], "--band") == 0;
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = ProbeProc;
    record.cbWndExtra = DLGWINDOWEXTRA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    record.lpszClassName = "TESTCLASS";
    RegisterClassExA(&record);
    HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), "TESTDIALOG", nullptr, DLGPROC(ProbeProc), 0);
    if (!window) {
        std::fprintf(stderr, "x11 probe: no window (error %lu)\n", (unsigned long)GetLastError());
        ExitProcess(1);
    }
    UpdateWindow(window);
    std::puts("ready");
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    MSG msg;
    for (;;) {
        if (!idle) InvalidateRect(window, nullptr, FALSE);
        if (!GetMessageA(&msg, nullptr, 0, 0)) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("paints %llu ms %lld\n", paints, (long long)elapsed.count());
    ExitProcess(UINT(msg.wParam));
}
