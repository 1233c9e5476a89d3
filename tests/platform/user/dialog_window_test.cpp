// Windows made from dialog templates: creation order, size and place, failures, title,
// icon and destruction.
#include "dialog_units.h"
#include "window_test_support.h"
#include "testing/harness.h"

namespace windowtest {
namespace {

using DialogWindowTest = WindowSystemTest;

TEST_F(DialogWindowTest, CreationSendsTheMessagesInThePlatformsOrder) {
    // The 77 is the caller's parameter and must reach WM_INITDIALOG unchanged.
    HWND window = CreateDialogParamA(TestModule(), "TESTDIALOG", nullptr, TestDialogProc, 77);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE,   WM_SETFONT,    WM_INITDIALOG, WM_SHOWWINDOW,
                                  WM_ACTIVATE, WM_SETFOCUS, WM_ERASEBKGND, WM_SIZE,       WM_MOVE};
    // WM_PAINT is in the filter but not in the expected list, so a paint sent during creation
    // would fail the comparison. Painting is left to the message loop.
    EXPECT_EQ(LoggedMessagesAmong({WM_NCCREATE, WM_CREATE, WM_SETFONT, WM_INITDIALOG, WM_SHOWWINDOW,
                                   WM_ACTIVATE, WM_SETFOCUS, WM_ERASEBKGND, WM_SIZE, WM_MOVE, WM_PAINT}),
              expected);
    for (const Logged& entry : Log()) {
        EXPECT_EQ(entry.window, window);
        if (entry.message == WM_INITDIALOG) {
            EXPECT_EQ(entry.lParam, 77);
        }
        if (entry.message == WM_SETFONT) {
            // The font must already exist when WM_SETFONT is sent; a zero handle would mean that
            // the dialog got none.
            EXPECT_NE(entry.wParam, 0u);
        }
    }
}

TEST_F(DialogWindowTest, ClientAreaIsTheTemplateSizeAndTheWindowIsCentredInTheWorkArea) {
    HWND window = CreateTestDialog();
    RECT client, frame;
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_TRUE(GetWindowRect(window, &frame));
    // 324 x 192 dialog units at a base of 6 x 13 give 324 * 6 / 4 = 486 and 192 * 13 / 8 = 312.
    EXPECT_EQ(client, (RECT{0, 0, 486, 312}));
    // A 3-pixel border all round and a 19-pixel caption, centred in 1024 x 768.
    EXPECT_EQ(frame.left, 266);
    // The frame is 312 + 2 * 3 + 19 = 337 high, and (768 - 337) / 2 = 215 with the half dropped.
    // Across, the width of 492 gives (1024 - 492) / 2 = 266.
    EXPECT_EQ(frame.top, 215);
    EXPECT_EQ(frame.right, 266 + 492);
    EXPECT_EQ(frame.bottom, 215 + 337);
    for (const Logged& entry : Log())
        if (entry.message == WM_MOVE) {
            // WM_MOVE carries the client area's corner, not the frame's: 266 + 3 = 269 and 215 + 3
            // + 19 = 237.
            EXPECT_EQ(entry.lParam, MAKELONG(269, 237));
        }
}

struct TemplateSize {
    LPCSTR name;
    LONG width;
    LONG height;
};

TEST_F(DialogWindowTest, TemplatesSizeTheirClientAreasWithinTheScreen) {
    // A negative extent yields a width of 0, and an oversized template is held to the 1024 x 768
    // screen.
    const TemplateSize cases[] = {
        {"TESTDIALOG", 486, 312}, {"COMPACT", 374, 258}, {MAKEINTRESOURCEA(101), 405, 224},
        {"testdialog", 486, 312},  // names match without regard to case
        {"NEGATIVE", 0, 49},      {"HUGE", 1024, 768},
    };
    for (const TemplateSize& c : cases) {
        HWND window = CreateTestDialog(c.name);
        ASSERT_NE(window, nullptr);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        // Destroyed inside the loop so that the dialogs do not pile up from one row to the next.
        DestroyWindow(window);
    }
}

struct UnitCase {
    DWORD style;
    const char* face;
    int cx, cy;
    int width, height;
};

TEST(DialogUnits, ConvertWithTheFontsBaseUnitsAndMulDivRounding) {
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, so 4 x 8 units give the base itself: 6 x 13 here. Rounding is to nearest with halves
    // up: 249 * 6 / 4 = 373.5 becomes 374, while 159 * 13 / 8 = 258.375 becomes 258. Face names
    // match without regard to case.
    const UnitCase cases[] = {
        {DS_SETFONT, "MS Sans Serif", 324, 192, 486, 312},
        {DS_SETFONT, "MS Sans Serif", 249, 159, 374, 258},
        {DS_SETFONT, "MS Sans Serif", 270, 138, 405, 224},
        {DS_SETFONT, "MS Sans Serif", 1, 1, 2, 2},  // 1.5 and 1.625 round up
        {DS_SETFONT, "MS Sans Serif", 2, 3, 3, 5},  // 3 exactly, 4.875 up
        {DS_SETFONT, "ms sans serif", 4, 8, 6, 13},
        {DS_SETFONT, "MS Shell Dlg", 4, 8, 6, 13},
        {0, "", 4, 8, 8, 16},  // no font: the system font's 8 x 16
        {DS_SETFONT, "MS Sans Serif", 0, 0, 0, 0},
    };
    for (const UnitCase& c : cases) {
        // Just the style, point size and typeface are set, as the base units are worked out from
        // the template without creating a window.
        user::DialogTemplate dialog;
        dialog.style = c.style;
        dialog.pointSize = 8;
        dialog.typeface = c.face;
        user::BaseUnits base = user::DialogBaseUnits(dialog);
        EXPECT_EQ(user::HorizontalPixels(c.cx, base), c.width) << c.face << " " << c.cx;
        EXPECT_EQ(user::VerticalPixels(c.cy, base), c.height) << c.face << " " << c.cy;
    }
}

struct FailureCase {
    LPCSTR name;
    DWORD error;
};

TEST_F(DialogWindowTest, MissingOrMalformedTemplatesAndUnknownClassesCreateNothing) {
    const FailureCase cases[] = {
        {"NOSUCHTEMPLATE", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"BROKEN", ERROR_INVALID_PARAMETER},
        {"UNKNOWNCLASS", ERROR_CANNOT_FIND_WND_CLASS},
    };
    for (const FailureCase& c : cases) {
        // Cleared first so that an error left by an earlier row cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(CreateTestDialog(c.name), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        // -1 tells a dialog that could not be created from one that ended with result 0.
        EXPECT_EQ(DialogBoxParamA(TestModule(), c.name, nullptr, TestDialogProc, 0), -1) << c.name;
    }
    EXPECT_EQ(harness::MainWindow(), nullptr);
    // The failures come before any window exists, so no procedure receives even a creation
    // message.
    EXPECT_TRUE(Log().empty());
}

TEST_F(DialogWindowTest, ClassesAreCheckedWhenRegistered) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = TestWindowProc;
    record.lpszClassName = "TestClass";
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(&record), 0);  // the name is taken, whatever its case
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    // A free name, so the refusals that follow cannot be blamed on a duplicate.
    record.lpszClassName = "ANOTHERCLASS";
    record.cbSize = 40;
    EXPECT_EQ(RegisterClassExA(&record), 0);
    // The size is restored before the procedure is removed, leaving one defect per attempt.
    record.cbSize = sizeof record;
    record.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassExA(&record), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(DialogWindowTest, TitleAndIconsAreKeptByDefaultProcessing) {
    HWND window = CreateTestDialog();
    // Filled beforehand to show that an empty title still writes a terminator into the buffer.
    char title[64] = "unchanged";
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 0);  // the template's title is empty
    EXPECT_STREQ(title, "");
    EXPECT_TRUE(SetWindowTextA(window, "starfield window"));
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 16);
    EXPECT_STREQ(title, "starfield window");
    // The size counts the terminator, so a buffer of 5 receives 4 characters and the result is 4.
    EXPECT_EQ(GetWindowTextA(window, title, 5), 4);
    EXPECT_STREQ(title, "star");

    HICON first = LoadIconA(TestModule(), MAKEINTRESOURCEA(200));
    HICON second = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(first, nullptr);
    // WM_SETICON returns the icon it replaces: 0 the first time, then the first icon. The small
    // and big icons are kept apart, so setting one leaves the other at 0.
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, LPARAM(first)), 0);
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, LPARAM(second)), LRESULT(first));
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), LRESULT(second));
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(DialogWindowTest, HiddenTemplatesWaitForShowWindow) {
    HWND window = CreateTestDialog("HIDDEN");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(CountLogged(WM_SHOWWINDOW), 0u);
    // ShowWindow returns the earlier visibility, not success. The first call reports hidden and
    // shows the window; the second reports visible and sends no further WM_SHOWWINDOW.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_EQ(CountLogged(WM_SHOWWINDOW), 1u);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(DialogWindowTest, DestroyWindowEndsWithDestroyThenNcDestroyAndTakesTheWindowsDCs) {
    HWND window = CreateTestDialog();
    // Held across the destruction on purpose, to see what becomes of a DC whose window has gone.
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(window));
    std::vector<UINT> messages = LoggedMessages();
    ASSERT_GE(messages.size(), 2u);
    // Other messages may come earlier, such as those for losing the focus, so just the last two
    // are fixed.
    EXPECT_EQ(messages[messages.size() - 2], UINT(WM_DESTROY));
    EXPECT_EQ(messages.back(), UINT(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(window));
    // The DC went with its window: reading a pixel fails, and releasing it afterwards reports 0.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

}  // namespace
}  // namespace windowtest
