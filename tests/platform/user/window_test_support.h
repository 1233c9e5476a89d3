// What the window-system tests share: the module built from window_test.rc, a window
// procedure that logs every message it gets (and lets a test take over any of them), and a
// fixture that starts each test on a fresh headless window system.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "rect_printing.h"

namespace windowtest {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int depth;  // 0 for a message nothing else was handling, 1 when sent from inside one, ...
};

// The messages TestWindowProc has seen, in order.
std::vector<Logged>& Log();
std::vector<UINT> LoggedMessages();
// Only the messages of this list, in order.
std::vector<UINT> LoggedMessagesAmong(const std::vector<UINT>& wanted);
size_t CountLogged(UINT message);

// Takes over a message before default processing; std::nullopt passes it on.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void SetHandler(Handler handler);

// The procedure of "TESTCLASS" (background COLOR_BTNFACE + 1).
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same as a dialog procedure: unhandled messages return FALSE.
INT_PTR CALLBACK TestDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HMODULE TestModule();
void RegisterTestClass();

// Creates a window from one of window_test.rc's templates with the test procedures.
HWND CreateTestDialog(LPCSTR name = "TESTDIALOG");

// GetMessageA into a record; a fetch that would wait for ever fails the test instead.
MSG Fetch();
// Moves the clock to the refresh after the last present and lets a fetch present what the
// windows drew.
void PresentPending();

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace windowtest
