// Dialogs of the predefined class: DefDlgProcA's result conventions, the modal loop and
// the dialog keyboard interface.
#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using DialogProcedureTest = WindowSystemTest;

// Identified by number rather than name. Its dialogs run DefDlgProcA as window procedure, with
// TestDialogProc behind it.
const LPCSTR kModalTemplate = MAKEINTRESOURCEA(101);

// A dialog procedure that passes what it does not handle to DefWindowProcA and returns
// that result, as the programs' does.
void PassUnhandledToDefWindowProc(
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> own = nullptr) {
    // The callback is copied into the handler because the handler is called long after this
    // function has returned.
    SetHandler([own](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        // An empty std::function throws when called, so it is tested first. A result from the
        // callback ends the handling; nullopt falls through to default processing.
        if (own)
            if (auto result = own(window, message, wParam, lParam)) return result;
        return DefWindowProcA(window, message, wParam, lParam);
    });
}

struct ResultCase {
    const char* what;
    UINT message;
    LRESULT procedureResult;
    LONG_PTR storedResult;  // set as DWLP_MSGRESULT by the procedure when not 0
    LRESULT expected;
};

TEST_F(DialogProcedureTest, ResultsFollowTheDialogProcedureConventions) {
    HWND dialog = CreateTestDialog(kModalTemplate);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(dialog, GWLP_WNDPROC), LONG_PTR(DefDlgProcA));
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_DLGPROC), LONG_PTR(TestDialogProc));
    // A nonzero return means handled, and the sender then gets DWLP_MSGRESULT instead of the
    // return value: TRUE with 42 stored gives 42, and 7 with nothing stored gives 0. FALSE hands
    // the message to default processing, whose erase returns 1. WM_INITDIALOG is the exception:
    // returning 5 with 9 stored gives 5. One dialog serves all rows, so the second also shows that
    // the 42 from the first does not linger.
    const ResultCase cases[] = {
        {"handled, result stored", WM_USER + 1, TRUE, 42, 42},
        {"handled, nothing stored", WM_USER + 2, TRUE, 0, 0},
        {"handled with another value", WM_USER + 3, 7, 0, 0},
        {"not handled: default processing", WM_ERASEBKGND, FALSE, 0, 1},
        {"handled erase counts only its stored result", WM_ERASEBKGND, TRUE, 0, 0},
        {"WM_INITDIALOG returns the procedure's own result", WM_INITDIALOG, 5, 9, 5},
    };
    for (const ResultCase& c : cases) {
        SetHandler([&c](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != c.message) return std::nullopt;
            if (c.storedResult) SetWindowLongPtrA(window, DWLP_MSGRESULT, c.storedResult);
            return c.procedureResult;
        });
        // Default erasing paints into the DC passed in wParam, so this message needs a real one.
        WPARAM wParam = c.message == WM_ERASEBKGND ? WPARAM(GetDC(dialog)) : 0;
        EXPECT_EQ(SendMessageA(dialog, c.message, wParam, 0), c.expected) << c.what;
        if (wParam) ReleaseDC(dialog, HDC(wParam));
    }
}

TEST_F(DialogProcedureTest, TheDialogProcedureJoinsAtWmSetFontAndDefaultProcessingHandlesTheRest) {
    PassUnhandledToDefWindowProc();
    HWND dialog = CreateTestDialog(kModalTemplate);
    ASSERT_FALSE(Log().empty());
    // The messages sent earlier in creation go to DefDlgProcA but not to the dialog procedure, so
    // the log starts here.
    EXPECT_EQ(Log().front().message, UINT(WM_SETFONT));
    EXPECT_EQ(CountLogged(WM_INITDIALOG), 1u);
    // DefWindowProcA's TRUE makes the message handled, so its result is the stored 0.
    EXPECT_FALSE(SetWindowTextA(dialog, "starfield window"));
    char title[32];
    GetWindowTextA(dialog, title, sizeof title);
    // The title was stored even though SetWindowTextA reported failure, because the return value
    // and the work done are separate.
    EXPECT_STREQ(title, "starfield window");
}

TEST_F(DialogProcedureTest, AClassNamedInTheTemplateGetsEveryMessageWithoutTheDialogProcedure) {
    // Static, because a lambda with captures does not convert to the function pointer that the
    // call needs. The assignment below resets it when the test is run repeatedly in one process.
    static bool dialogProcedureCalled;
    dialogProcedureCalled = false;
    HWND window = CreateDialogParamA(
        TestModule(), "TESTDIALOG", nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR {
            dialogProcedureCalled = true;
            return TRUE;
        },
        0);
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_USER, 0, 0);
    EXPECT_FALSE(dialogProcedureCalled);
    // Unlike a dialog of the predefined class, this window's own procedure sees creation from the
    // start, so WM_CREATE is in the log.
    EXPECT_EQ(CountLogged(WM_CREATE), 1u);
    EXPECT_EQ(CountLogged(WM_INITDIALOG), 1u);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), LONG_PTR(TestWindowProc));
}

TEST_F(DialogProcedureTest, TheModalLoopEndsWhenItsDialogIsDestroyed) {
    // Default processing answers WM_CLOSE by destroying the window, which is how this loop ends
    // without EndDialog. DialogBoxParamA then returns 0.
    PassUnhandledToDefWindowProc();
    harness::RequestClose(harness::AtTime(1000));  // arrives when the loop next waits
    EXPECT_EQ(DialogBoxParamA(TestModule(), kModalTemplate, nullptr, TestDialogProc, 0), 0);
    EXPECT_EQ(harness::MainWindow(), nullptr);
    EXPECT_EQ(CountLogged(WM_DESTROY), 1u);
    PostMessageA(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(Fetch().message, UINT(WM_USER));  // no quit message was left behind
}

TEST_F(DialogProcedureTest, TheModalLoopEndsAtTheQuitMessagePostsItAgainAndDestroysTheDialog) {
    // What the programs' Esc does: the procedure sends itself WM_DESTROY, which posts the quit.
    PassUnhandledToDefWindowProc(
        [](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            // Page Up is used because the dialog keyboard interface lets it through; Esc would
            // arrive as a command instead of a key.
            if (message == WM_KEYDOWN && wParam == VK_PRIOR) {
                // Sending WM_DESTROY runs the handler but destroys nothing. The window lives on
                // until the modal loop meets the quit message and tears it down.
                SendMessageA(window, WM_DESTROY, 0, 0);
                return 0;
            }
            if (message == WM_DESTROY) {
                PostQuitMessage(4);
                return 0;
            }
            return std::nullopt;
        });
    harness::KeyDown(harness::AtFetch(2), VK_PRIOR);
    EXPECT_EQ(DialogBoxParamA(TestModule(), kModalTemplate, nullptr, TestDialogProc, 0), IDOK);
    EXPECT_EQ(harness::MainWindow(), nullptr);
    EXPECT_EQ(CountLogged(WM_DESTROY), 2u);  // once sent by the procedure, once by DestroyWindow
    MSG msg;
    // The modal loop took the quit message and posted it again, so an outer loop still sees it
    // with its exit code 4.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(DialogProcedureTest, TheDialogKeyboardInterfaceTurnsEscAndEnterIntoCommandsAndPassesOtherKeys) {
    PassUnhandledToDefWindowProc();
    for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN), UINT(VK_PRIOR), UINT(VK_NEXT), UINT('T'), UINT(VK_TAB),
                     UINT(VK_LEFT), UINT(VK_DOWN)})
        harness::PressKey(harness::AtFetch(2), key);
    // Ends the modal loop after the keys have been handled; otherwise DialogBoxParamA would not
    // return.
    harness::RequestClose(harness::AtTime(1000));
    DialogBoxParamA(TestModule(), kModalTemplate, nullptr, TestDialogProc, 0);
    // Sorted by kind, each list keeping the order of arrival, so the checks below cover both
    // content and sequence.
    std::vector<WPARAM> commands, keys, characters;
    for (const Logged& entry : Log()) {
        if (entry.message == WM_COMMAND) commands.push_back(entry.wParam);
        if (entry.message == WM_KEYDOWN) keys.push_back(entry.wParam);
        if (entry.message == WM_CHAR) characters.push_back(entry.wParam);
    }
    // DefWindowProcA destroys the dialog at WM_CLOSE, so no cancel command follows it.
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDOK}));
    // Esc and Enter became commands, and Tab and the arrows were used up by navigation, so three
    // of the eight key presses remain.
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_PRIOR, VK_NEXT, 'T'}));
    EXPECT_EQ(characters, (std::vector<WPARAM>{'t'}));
    // Key releases are not filtered: all eight arrive, including those whose press was consumed.
    EXPECT_EQ(CountLogged(WM_KEYUP), 8u);
}

TEST_F(DialogProcedureTest, WithoutADialogIsDialogMessageClaimsNothing) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    Log().clear();
    MSG msg{window, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(nullptr, &msg));
    HWND dialog = CreateTestDialog(kModalTemplate);
    // Creating the dialog logged messages of its own. Clearing them lets the later check show that
    // the refused calls sent nothing, not even a WM_COMMAND for Esc.
    Log().clear();
    EXPECT_FALSE(IsDialogMessageA(dialog, &msg));  // another window's message
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(IsDialogMessageA(dialog, nullptr));
}

}  // namespace
}  // namespace windowtest
