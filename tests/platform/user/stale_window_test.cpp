// A destroyed window's handle, or one that was never a window, fails in every function as
// the platform's would.
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using StaleWindowTest = WindowSystemTest;

struct StaleCase {
    const char* call;
    std::function<LONG_PTR(HWND)> run;
    LONG_PTR failure;
};

TEST_F(StaleWindowTest, EveryFunctionFailsOnAStaleOrForeignHandle) {
    HWND destroyed = CreateTestDialog();
    ASSERT_TRUE(DestroyWindow(destroyed));
    HWND foreign = reinterpret_cast<HWND>(GetStockObject(BLACK_BRUSH));
    HWND made_up = reinterpret_cast<HWND>(uintptr_t(0x1234));
    RECT rect{1, 2, 3, 4};
    PAINTSTRUCT paint{};
    MSG msg{};
    const StaleCase cases[] = {
        {"IsWindow", [](HWND w) { return LONG_PTR(IsWindow(w)); }, FALSE},
        {"IsWindowVisible", [](HWND w) { return LONG_PTR(IsWindowVisible(w)); }, FALSE},
        {"ShowWindow", [](HWND w) { return LONG_PTR(ShowWindow(w, SW_SHOW)); }, FALSE},
        {"UpdateWindow", [](HWND w) { return LONG_PTR(UpdateWindow(w)); }, FALSE},
        {"DestroyWindow", [](HWND w) { return LONG_PTR(DestroyWindow(w)); }, FALSE},
        {"SetWindowTextA", [](HWND w) { return LONG_PTR(SetWindowTextA(w, "x")); }, FALSE},
        {"GetWindowTextA", [](HWND w) { char t[8]; return LONG_PTR(GetWindowTextA(w, t, 8)); }, 0},
        {"GetClientRect", [&](HWND w) { return LONG_PTR(GetClientRect(w, &rect)); }, FALSE},
        {"GetWindowRect", [&](HWND w) { return LONG_PTR(GetWindowRect(w, &rect)); }, FALSE},
        {"GetWindowLongPtrA", [](HWND w) { return GetWindowLongPtrA(w, DWLP_MSGRESULT); }, 0},
        {"SetWindowLongPtrA", [](HWND w) { return SetWindowLongPtrA(w, GWLP_USERDATA, 5); }, 0},
        {"InvalidateRect", [](HWND w) { return LONG_PTR(InvalidateRect(w, nullptr, TRUE)); }, FALSE},
        {"ValidateRect", [](HWND w) { return LONG_PTR(ValidateRect(w, nullptr)); }, FALSE},
        {"GetUpdateRect", [&](HWND w) { return LONG_PTR(GetUpdateRect(w, &rect, TRUE)); }, FALSE},
        {"BeginPaint", [&](HWND w) { return LONG_PTR(BeginPaint(w, &paint)); }, 0},
        {"EndPaint", [&](HWND w) { return LONG_PTR(EndPaint(w, &paint)); }, FALSE},
        {"GetDC", [](HWND w) { return LONG_PTR(GetDC(w)); }, 0},
        {"SetTimer", [](HWND w) { return LONG_PTR(SetTimer(w, 1, 10, nullptr)); }, 0},
        {"KillTimer", [](HWND w) { return LONG_PTR(KillTimer(w, 1)); }, FALSE},
        {"SendMessageA", [](HWND w) { return SendMessageA(w, WM_SETTEXT, 0, LPARAM("x")); }, 0},
        {"PostMessageA", [](HWND w) { return LONG_PTR(PostMessageA(w, WM_USER, 0, 0)); }, FALSE},
        {"GetMessageA", [&](HWND w) { return LONG_PTR(GetMessageA(&msg, w, 0, 0)); }, -1},
    };
    for (HWND handle : {destroyed, foreign, made_up}) {
        for (const StaleCase& c : cases) {
            SetLastError(0);
            EXPECT_EQ(c.run(handle), c.failure) << c.call;
            if (c.call != std::string("IsWindow") && c.call != std::string("IsWindowVisible")) {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << c.call;
            }
        }
        EXPECT_EQ(DefWindowProcA(handle, WM_SETTEXT, 0, LPARAM("x")), 0);
        EXPECT_EQ(DefDlgProcA(handle, WM_SETTEXT, 0, LPARAM("x")), 0);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(ReleaseDC(handle, screen), 0);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
        msg.hwnd = handle;
        msg.message = WM_KEYDOWN;
        EXPECT_FALSE(IsDialogMessageA(handle, &msg));
        EXPECT_EQ(DispatchMessageA(&msg), 0);
    }
}

}  // namespace
}  // namespace windowtest
