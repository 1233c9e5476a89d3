// window-probe: runs window-system scenarios that need no real input and prints one line per
// message of interest, result or return value. Built natively and for Windows from this one
// source, so our window system and Windows' (Wine's) can be compared line by line. Sizes are
// not printed: Windows' dialog font differs from one installation to the next.
#include <windows.h>

#include <stdio.h>

namespace {

// Also the filter for what gets reported: for a message without a name here, Log prints nothing
// and Drain does not count it.
const char* NameOf(UINT message) {
    switch (message) {
        case WM_NCCREATE: return "WM_NCCREATE";
        case WM_CREATE: return "WM_CREATE";
        case WM_DESTROY: return "WM_DESTROY";
        case WM_NCDESTROY: return "WM_NCDESTROY";
        case WM_SIZE: return "WM_SIZE";
        case WM_MOVE: return "WM_MOVE";
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_PAINT: return "WM_PAINT";
        case WM_CLOSE: return "WM_CLOSE";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
        case WM_SETFONT: return "WM_SETFONT";
        case WM_INITDIALOG: return "WM_INITDIALOG";
        case WM_COMMAND: return "WM_COMMAND";
        case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
        case WM_TIMER: return "WM_TIMER";
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_CHAR: return "WM_CHAR";
        case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
        case WM_SYSCHAR: return "WM_SYSCHAR";
        case WM_USER: return "WM_USER";
    }
    return nullptr;
}

// Messages whose parameters mean the same on every installation.
bool ShowsParameters(UINT message) {
    return message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_TIMER ||
           message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSCHAR || message == WM_SHOWWINDOW || message == WM_ACTIVATE;
}

int depth = 0;
bool eraseRefused = false;
HWND staleWindow = nullptr;  // a window of the creation scenarios, destroyed by now

void Log(UINT message, WPARAM wParam, LPARAM lParam) {
    const char* name = NameOf(message);
    if (!name) return;
    if (ShowsParameters(message))
        printf("%*s%s %#lx %#lx\n", depth * 2, "", name, (unsigned long)wParam, (unsigned long)lParam);
    else
        printf("%*s%s\n", depth * 2, "", name);
}

// Shared by both procedures, which raise `depth` first, so the paint line is indented below its
// WM_PAINT.
void Paint(HWND window) {
    PAINTSTRUCT paint;
    // May send WM_ERASEBKGND before it returns, so that line comes before the paint line. fErase
    // then tells whether erasing is still left to the painter.
    BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // Only a word for the area is printed, since the client size depends on the dialog font. The
    // whole client is tested first, so a client area of no size counts as "client".
    bool whole = paint.rcPaint.left == 0 && paint.rcPaint.top == 0 && paint.rcPaint.right == client.right &&
                 paint.rcPaint.bottom == client.bottom;
    bool empty = paint.rcPaint.right <= paint.rcPaint.left || paint.rcPaint.bottom <= paint.rcPaint.top;
    printf("%*spaint fErase=%d rcPaint=%s\n", depth * 2, "", paint.fErase ? 1 : 0,
           whole   ? "client"
           : empty ? "empty"
                   : "part");
    EndPaint(window, &paint);
}

// Logs first and handles second, so a message's line stands above those of the messages it gives
// rise to. Apart from painting and a refused erase, DefWindowProcA decides the result, which is
// the behaviour being compared.
LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log(message, wParam, lParam);
    ++depth;
    LRESULT result;
    if (message == WM_PAINT) {
        Paint(window);
        result = 0;
    } else if (message == WM_ERASEBKGND && eraseRefused) {
        result = 0;
    } else {
        result = DefWindowProcA(window, message, wParam, lParam);
    }
    --depth;
    return result;
}

// The dialog procedure of the predefined-class scenarios; `dialogStep` says what it does.
enum class DialogStep { Results, Keys, QuitFromDestroy, DestroyItself, DestroyAtInit };
// Must be set before a dialog is created, since WM_INITDIALOG reads it during creation.
DialogStep dialogStep;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Log(message, wParam, lParam);
    ++depth;
    INT_PTR result = 0;
    switch (message) {
        case WM_INITDIALOG:
            if (dialogStep == DialogStep::Keys) {
                const WPARAM keys[] = {VK_ESCAPE, VK_RETURN, VK_PRIOR, VK_NEXT, 'T', VK_TAB, VK_LEFT};
                for (WPARAM key : keys) PostMessageA(dialog, WM_KEYDOWN, key, 1);
                PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            if (dialogStep == DialogStep::QuitFromDestroy) PostMessageA(dialog, WM_KEYDOWN, VK_PRIOR, 1);
            if (dialogStep == DialogStep::DestroyItself) PostMessageA(dialog, WM_USER, 0, 0);
            if (dialogStep == DialogStep::DestroyAtInit) DestroyWindow(dialog);
            result = 0;
            break;
        case WM_DESTROY:
            if (dialogStep != DialogStep::DestroyItself && dialogStep != DialogStep::DestroyAtInit)
                PostQuitMessage(0);
            break;
        case WM_KEYDOWN:
            if (dialogStep == DialogStep::QuitFromDestroy && wParam == VK_PRIOR)
                SendMessageA(dialog, WM_DESTROY, 0, 0);
            break;
        case WM_USER:
            if (dialogStep == DialogStep::DestroyItself) DestroyWindow(dialog);
            if (dialogStep == DialogStep::Results) {
                SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 42);
                result = TRUE;
            }
            break;
        case WM_USER + 1: result = TRUE; break;
        case WM_ERASEBKGND: result = TRUE; break;
        case WM_PAINT:
            Paint(dialog);
            result = 0;
            break;
        default:
            // As the programs' dialog procedure: DefWindowProcA's result for the rest.
            result = DefWindowProcA(dialog, message, wParam, lParam);
    }
    --depth;
    return result;
}

// Takes the next `count` messages of interest as a modeless loop would; others, such as the
// mouse moves a real desktop sends, are dispatched without a line.
void Drain(int count) {
    MSG msg;
    while (count > 0) {
        // Waits when the queue is empty, so a caller must make sure that `count` named messages,
        // or a quit message, will come.
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (!got) {
            puts("fetched WM_QUIT");
            // The quit message is used up here, whatever is left of `count`, and so cannot end a
            // later modal loop.
            return;
        }
        if (NameOf(msg.message)) {
            printf("fetched %s\n", NameOf(msg.message));
            --count;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Each call on a handle that names no window, with its result and last error.
void StaleCalls(HWND window) {
    RECT rect = {};
    PAINTSTRUCT paint = {};
    MSG msg = {};
    char text[8];
    struct Call {
        const char* name;
        long (*run)(HWND, RECT*, PAINTSTRUCT*, MSG*, char*);
    };
    const Call calls[] = {
        {"IsWindowVisible",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)IsWindowVisible(w); }},
        {"ShowWindow", [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)ShowWindow(w, SW_SHOW); }},
        {"UpdateWindow", [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)UpdateWindow(w); }},
        {"DestroyWindow", [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)DestroyWindow(w); }},
        {"SetWindowTextA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)SetWindowTextA(w, "x"); }},
        {"GetWindowTextA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char* t) { return (long)GetWindowTextA(w, t, 8); }},
        {"GetClientRect",
         [](HWND w, RECT* r, PAINTSTRUCT*, MSG*, char*) { return (long)GetClientRect(w, r); }},
        {"GetWindowRect",
         [](HWND w, RECT* r, PAINTSTRUCT*, MSG*, char*) { return (long)GetWindowRect(w, r); }},
        {"GetWindowLongPtrA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)GetWindowLongPtrA(w, DWLP_MSGRESULT); }},
        {"SetWindowLongPtrA", [](HWND w, RECT*, PAINTSTRUCT*, MSG*,
                                 char*) { return (long)SetWindowLongPtrA(w, GWLP_USERDATA, 5); }},
        {"InvalidateRect",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)InvalidateRect(w, nullptr, TRUE); }},
        {"ValidateRect",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)ValidateRect(w, nullptr); }},
        {"GetUpdateRect",
         [](HWND w, RECT* r, PAINTSTRUCT*, MSG*, char*) { return (long)GetUpdateRect(w, r, TRUE); }},
        {"BeginPaint",
         [](HWND w, RECT*, PAINTSTRUCT* p, MSG*, char*) { return (long)(BeginPaint(w, p) != nullptr); }},
        {"EndPaint", [](HWND w, RECT*, PAINTSTRUCT* p, MSG*, char*) { return (long)EndPaint(w, p); }},
        {"GetDC", [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)(GetDC(w) != nullptr); }},
        {"SetTimer",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)SetTimer(w, 1, 10, nullptr); }},
        {"DefDlgProcA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)DefDlgProcA(w, WM_ERASEBKGND, 0, 0); }},
        {"KillTimer", [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)KillTimer(w, 1); }},
        {"SendMessageA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)SendMessageA(w, WM_USER, 0, 0); }},
        {"PostMessageA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG*, char*) { return (long)PostMessageA(w, WM_USER, 0, 0); }},
        {"GetMessageA",
         [](HWND w, RECT*, PAINTSTRUCT*, MSG* m, char*) { return (long)GetMessageA(m, w, 0, 0); }},
        {"DefWindowProcA", [](HWND w, RECT*, PAINTSTRUCT*, MSG*,
                              char*) { return (long)DefWindowProcA(w, WM_SETTEXT, 0, (LPARAM) "x"); }},
    };
    for (const Call& call : calls) {
        SetLastError(0);
        long result = call.run(window, &rect, &paint, &msg, text);
        printf("%s=%ld error=%lu\n", call.name, result, (unsigned long)GetLastError());
    }
}

HWND CreateProbeDialog() {
    // The cast is needed because ClassProc is declared as a window procedure and not as a DLGPROC.
    return CreateDialogParamA(GetModuleHandleA(nullptr), "ProbeDialog", nullptr, DLGPROC(ClassProc), 0);
}

bool Creation() {
    puts("== creation of a class-named template, show, update");
    HWND window = CreateProbeDialog();
    if (!window) {
        fprintf(stderr, "window-probe: no window (error %lu)\n", (unsigned long)GetLastError());
        return false;
    }
    printf("visible=%d\n", IsWindowVisible(window) ? 1 : 0);
    printf("ShowWindow=%d\n", ShowWindow(window, SW_SHOWDEFAULT) ? 1 : 0);
    UpdateWindow(window);
    UpdateWindow(window);
    puts("== invalidation with and without erase");
    RECT part{1, 1, 5, 5};
    InvalidateRect(window, &part, TRUE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    puts("== a timer of period 0, title and icons");
    printf("SetTimer=%lu\n", (unsigned long)SetTimer(window, 5, 0, nullptr));
    Drain(1);
    BOOL killed = KillTimer(window, 5);
    printf("KillTimer=%d KillTimer again=%d\n", killed, KillTimer(window, 5));
    SetWindowTextA(window, "starfield window");
    char title[8];
    int length = GetWindowTextA(window, title, sizeof title);
    printf("GetWindowTextA=%d %s\n", length, title);
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    printf("WM_SETICON first=%d\n", SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)icon) == 0);
    printf("WM_SETICON again=%d\n", SendMessageA(window, WM_SETICON, ICON_SMALL, 0) == (LRESULT)icon);
    puts("== hidden, invalidated, shown again");
    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, TRUE);
    printf("GetUpdateRect=%d\n", GetUpdateRect(window, nullptr, FALSE));
    ShowWindow(window, SW_SHOW);
    printf("GetUpdateRect=%d\n", GetUpdateRect(window, nullptr, FALSE));
    UpdateWindow(window);
    puts("== Alt+F4");
    DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    Drain(1);
    printf("IsWindow=%d\n", IsWindow(window) ? 1 : 0);

    puts("== an erase refused at show");
    eraseRefused = true;
    window = CreateProbeDialog();
    UpdateWindow(window);
    eraseRefused = false;
    puts("== Esc sent to itself, then the close button");
    SendMessageA(window, WM_DESTROY, 0, 0);
    printf("IsWindow=%d\n", IsWindow(window) ? 1 : 0);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain(1);
    printf("IsWindow=%d\n", IsWindow(window) ? 1 : 0);

    puts("== stale handle");
    StaleCalls(window);
    staleWindow = window;
    return true;
}

INT_PTR RunModal(DialogStep step, HWND owner = nullptr) {
    dialogStep = step;
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), owner, DialogProc, 0);
}

// What each call returns and leaves as the last error.
void PrintResult(const char* call, long result) {
    printf("%s=%ld error=%lu\n", call, result, (unsigned long)GetLastError());
}

void Dialogs() {
    puts("== dialog procedure results");
    dialogStep = DialogStep::Results;
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), nullptr, DialogProc, 0);
    printf("stored 42, TRUE -> %ld\n", (long)SendMessageA(dialog, WM_USER, 0, 0));
    printf("TRUE -> %ld\n", (long)SendMessageA(dialog, WM_USER + 1, 0, 0));
    printf("FALSE -> %ld\n", (long)SendMessageA(dialog, WM_USER + 2, 0, 0));
    printf("SetWindowTextA -> %d\n", SetWindowTextA(dialog, "starfield window"));
    char title[32] = "";
    GetWindowTextA(dialog, title, sizeof title);
    printf("title -> %s\n", title);
    DestroyWindow(dialog);

    puts("== modal keys, then the close button");
    printf("DialogBoxParamA=%ld\n", (long)RunModal(DialogStep::Keys));
    Drain(1);
    puts("== modal, destroy handler posts the quit message");
    printf("DialogBoxParamA=%ld\n", (long)RunModal(DialogStep::QuitFromDestroy));
    Drain(1);
    puts("== modal, destroyed by its procedure");
    printf("DialogBoxParamA=%ld\n", (long)RunModal(DialogStep::DestroyItself));
    PostMessageA(nullptr, WM_USER, 0, 0);
    Drain(1);
    puts("== missing template");
    printf("DialogBoxParamA=%ld\n",
           (long)DialogBoxParamA(GetModuleHandleA(nullptr), "NOSUCH", nullptr, DialogProc, 0));

    puts("== destroyed while it initialises, modeless and modal");
    dialogStep = DialogStep::DestroyAtInit;
    SetLastError(0);
    HWND gone = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), nullptr, DialogProc, 0);
    PrintResult("CreateDialogParamA", gone ? 1 : 0);
    SetLastError(0);
    PrintResult("DialogBoxParamA", (long)RunModal(DialogStep::DestroyAtInit));
    puts("== modal, an owner that is no window");
    const HWND owners[] = {staleWindow, (HWND)(UINT_PTR)0x00BADBAD};
    for (HWND owner : owners) {
        SetLastError(0);
        PrintResult("DialogBoxParamA", (long)RunModal(DialogStep::Results, owner));
    }
    puts("== dialog default processing without a dialog");
    SetLastError(0);
    PrintResult("DefDlgProcA", (long)DefDlgProcA(nullptr, WM_ERASEBKGND, 0, 0));
}

}  // namespace

int main() {
    WNDCLASSEXA record = {};
    record.cbSize = sizeof record;
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = ClassProc;
    // A window class used by a dialog template must reserve these extra bytes, where the dialog
    // manager keeps its own data.
    record.cbWndExtra = DLGWINDOWEXTRA;
    record.hInstance = GetModuleHandleA(nullptr);
    // A system colour index plus one is accepted in place of a brush handle.
    record.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    record.lpszClassName = "PROBECLASS";
    // Has to come before Creation, whose template finds its window class by name.
    RegisterClassExA(&record);
    if (!Creation()) return 1;
    Dialogs();
    fflush(stdout);
    return 0;
}
