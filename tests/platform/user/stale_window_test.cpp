// A destroyed window's handle, or one that was never a window, fails in every function as
// Windows' functions would.
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using StaleWindowTest = WindowSystemTest;

// One call to try on each bad handle. LONG_PTR is wide enough for the BOOL, handle and LRESULT
// results alike, so one table holds them all.
struct StaleCase {
    const char* call;
    // A std::function rather than a plain pointer, because some rows capture the test's locals.
    std::function<LONG_PTR(HWND)> run;
    LONG_PTR result;
    DWORD error;  // what Windows leaves for GetLastError (Wine shows these)
};

constexpr DWORD kBadWindow = ERROR_INVALID_WINDOW_HANDLE;

// Runs the whole table on three kinds of bad handle and expects the same result and last error
// from each, so the functions may not tell these kinds apart.
TEST_F(StaleWindowTest, EveryFunctionFailsOnAStaleOrForeignHandleAsThePlatformsDoes) {
    HWND destroyed = CreateTestDialog();
    // This handle was valid until now, which covers a lookup that still finds a window after its
    // destruction.
    ASSERT_TRUE(DestroyWindow(destroyed));
    // A live handle of another kind, a stock brush: existing is not enough, it has to be a window.
    HWND foreign = reinterpret_cast<HWND>(GetStockObject(BLACK_BRUSH));
    HWND made_up = reinterpret_cast<HWND>(uintptr_t(0x1234));
    // The rows below write to these through reference captures, so they must stay alive until the
    // loop ends.
    RECT rect{1, 2, 3, 4};
    PAINTSTRUCT paint{};
    MSG msg{};
    // Rows run in this order for each handle. A result of TRUE is not proof of success:
    // UpdateWindow and EndPaint return it here and still leave an error code.
    const StaleCase cases[] = {
        {"IsWindow", [](HWND w) { return LONG_PTR(IsWindow(w)); }, FALSE, 0},
        {"IsWindowVisible", [](HWND w) { return LONG_PTR(IsWindowVisible(w)); }, FALSE, kBadWindow},
        {"ShowWindow", [](HWND w) { return LONG_PTR(ShowWindow(w, SW_SHOW)); }, FALSE, kBadWindow},
        {"UpdateWindow", [](HWND w) { return LONG_PTR(UpdateWindow(w)); }, TRUE, kBadWindow},
        {"DestroyWindow", [](HWND w) { return LONG_PTR(DestroyWindow(w)); }, FALSE, ERROR_ACCESS_DENIED},
        {"SetWindowTextA", [](HWND w) { return LONG_PTR(SetWindowTextA(w, "x")); }, FALSE, kBadWindow},
        {"GetWindowTextA",
         [](HWND w) {
             // Never filled in a passing run: the expected 0 means that no characters were copied.
             char t[8];
             return LONG_PTR(GetWindowTextA(w, t, 8));
         },
         0, kBadWindow},
        {"GetClientRect", [&](HWND w) { return LONG_PTR(GetClientRect(w, &rect)); }, FALSE, kBadWindow},
        {"GetWindowRect", [&](HWND w) { return LONG_PTR(GetWindowRect(w, &rect)); }, FALSE, kBadWindow},
        {"GetWindowLongPtrA", [](HWND w) { return GetWindowLongPtrA(w, DWLP_MSGRESULT); }, 0, kBadWindow},
        {"SetWindowLongPtrA", [](HWND w) { return SetWindowLongPtrA(w, GWLP_USERDATA, 5); }, 0, kBadWindow},
        {"InvalidateRect", [](HWND w) { return LONG_PTR(InvalidateRect(w, nullptr, TRUE)); }, FALSE,
         kBadWindow},
        {"ValidateRect", [](HWND w) { return LONG_PTR(ValidateRect(w, nullptr)); }, FALSE, kBadWindow},
        {"GetUpdateRect", [&](HWND w) { return LONG_PTR(GetUpdateRect(w, &rect, TRUE)); }, FALSE, kBadWindow},
        {"BeginPaint", [&](HWND w) { return LONG_PTR(BeginPaint(w, &paint)); }, 0, kBadWindow},
        {"EndPaint", [&](HWND w) { return LONG_PTR(EndPaint(w, &paint)); }, TRUE, ERROR_ACCESS_DENIED},
        {"GetDC", [](HWND w) { return LONG_PTR(GetDC(w)); }, 0, kBadWindow},
        {"SetTimer", [](HWND w) { return LONG_PTR(SetTimer(w, 1, 10, nullptr)); }, 0, ERROR_INVALID_HANDLE},
        {"KillTimer", [](HWND w) { return LONG_PTR(KillTimer(w, 1)); }, FALSE, ERROR_INVALID_HANDLE},
        {"SendMessageA", [](HWND w) { return SendMessageA(w, WM_SETTEXT, 0, LPARAM("x")); }, 0, kBadWindow},
        {"PostMessageA", [](HWND w) { return LONG_PTR(PostMessageA(w, WM_USER, 0, 0)); }, FALSE, kBadWindow},
        {"GetMessageA", [&](HWND w) { return LONG_PTR(GetMessageA(&msg, w, 0, 0)); }, -1, kBadWindow},
        {"DefWindowProcA", [](HWND w) { return DefWindowProcA(w, WM_SETTEXT, 0, LPARAM("x")); }, 0,
         kBadWindow},
    };
    for (HWND handle : {destroyed, foreign, made_up}) {
        for (const StaleCase& c : cases) {
            // The last error survives from call to call. Without this reset a row could pass on
            // its predecessor's code, and IsWindow, which must leave 0, would see an old one.
            SetLastError(0);
            // EXPECT rather than ASSERT, with the name printed, so one wrong row does not hide the
            // rest.
            EXPECT_EQ(c.run(handle), c.result) << c.call;
            EXPECT_EQ(GetLastError(), c.error) << c.call;
        }
        // Kept out of the table because only its result is checked, not the last error.
        EXPECT_EQ(DefDlgProcA(handle, WM_SETTEXT, 0, LPARAM("x")), 0);
        HDC screen = GetDC(nullptr);
        // Naming the wrong window must not release the DC; the next line returns 1 only because it
        // is still held.
        EXPECT_EQ(ReleaseDC(handle, screen), 0);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
        msg.hwnd = handle;
        // A key press is the sort of message IsDialogMessageA handles for a real dialog, so FALSE
        // here comes from the handle.
        msg.message = WM_KEYDOWN;
        EXPECT_FALSE(IsDialogMessageA(handle, &msg));
        EXPECT_EQ(DispatchMessageA(&msg), 0);
    }
}

}  // namespace
}  // namespace windowtest
