// Key messages and their lParam bits, system keys with Alt, characters from
// TranslateMessage, and the two ways a close request reaches DestroyWindow.
#include <functional>

#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using KeyboardTest = WindowSystemTest;

struct KeyCase {
    enum Step { Down, Repeat, Up } step;
    UINT virtualKey;
    UINT message;
    DWORD lParam;
};

TEST_F(KeyboardTest, KeyTransitionsBecomeKeyMessagesWithTheUsualBits) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    const KeyCase cases[] = {
        // repeat count 1, scan code in bits 16-23, extended key bit 24, Alt bit 29,
        // previous state bit 30, transition bit 31
        {KeyCase::Down, VK_PRIOR, WM_KEYDOWN, 0x01490001},
        {KeyCase::Repeat, VK_PRIOR, WM_KEYDOWN, 0x41490001},
        {KeyCase::Up, VK_PRIOR, WM_KEYUP, 0xC1490001},
        {KeyCase::Down, VK_NEXT, WM_KEYDOWN, 0x01510001},
        {KeyCase::Up, VK_NEXT, WM_KEYUP, 0xC1510001},
        {KeyCase::Down, 'T', WM_KEYDOWN, 0x00140001},
        {KeyCase::Up, 'T', WM_KEYUP, 0xC0140001},
        {KeyCase::Down, VK_ESCAPE, WM_KEYDOWN, 0x00010001},
        {KeyCase::Down, VK_ESCAPE, WM_KEYDOWN, 0x40010001},  // held: Windows repeats it
        {KeyCase::Up, VK_ESCAPE, WM_KEYUP, 0xC0010001},
        // Alt is held from its press to its release.
        {KeyCase::Down, VK_MENU, WM_SYSKEYDOWN, 0x20380001},
        {KeyCase::Down, 'T', WM_SYSKEYDOWN, 0x20140001},
        {KeyCase::Up, 'T', WM_SYSKEYUP, 0xE0140001},
        {KeyCase::Down, VK_PRIOR, WM_SYSKEYDOWN, 0x21490001},
        {KeyCase::Up, VK_PRIOR, WM_SYSKEYUP, 0xE1490001},
        {KeyCase::Up, VK_MENU, WM_KEYUP, 0xC0380001},  // other keys were pressed with it
        {KeyCase::Down, VK_MENU, WM_SYSKEYDOWN, 0x20380001},
        {KeyCase::Repeat, VK_MENU, WM_SYSKEYDOWN, 0x60380001},
        {KeyCase::Up, VK_MENU, WM_SYSKEYUP, 0xC0380001},  // alone
    };
    uint64_t fetch = 1;
    for (const KeyCase& c : cases) {
        harness::When when = harness::AtFetch(fetch++);
        if (c.step == KeyCase::Down) harness::KeyDown(when, c.virtualKey);
        if (c.step == KeyCase::Repeat) harness::KeyRepeat(when, c.virtualKey);
        if (c.step == KeyCase::Up) harness::KeyUp(when, c.virtualKey);
    }
    for (const KeyCase& c : cases) {
        MSG msg = Fetch();
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, c.message) << std::hex << c.virtualKey;
        EXPECT_EQ(msg.wParam, c.virtualKey);
        EXPECT_EQ(DWORD(msg.lParam), c.lParam) << std::hex << c.virtualKey << " " << msg.lParam;
    }
}

struct CharacterCase {
    harness::Modifiers modifiers;
    UINT keyMessage;
    UINT charMessage;
    char character;
};

TEST_F(KeyboardTest, TheTKeyIsOneVirtualKeyWhateverShiftCapsLockOrAltMake) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    const CharacterCase cases[] = {
        {{}, WM_KEYDOWN, WM_CHAR, 't'},
        {harness::kShift, WM_KEYDOWN, WM_CHAR, 'T'},
        {harness::kCapsLock, WM_KEYDOWN, WM_CHAR, 'T'},
        {{false, true, false, true}, WM_KEYDOWN, WM_CHAR, 't'},  // Shift with Caps Lock
        {harness::kAlt, WM_SYSKEYDOWN, WM_SYSCHAR, 't'},
    };
    for (const CharacterCase& c : cases) harness::PressKey(harness::AtFetch(1), 'T', c.modifiers);
    for (const CharacterCase& c : cases) {
        MSG key = Fetch();
        while (key.wParam != 0x54) {  // the modifiers' own transitions
            TranslateMessage(&key);
            key = Fetch();
        }
        EXPECT_EQ(key.message, c.keyMessage);
        EXPECT_TRUE(TranslateMessage(&key));
        MSG character = Fetch();
        EXPECT_EQ(character.message, c.charMessage);
        EXPECT_EQ(character.wParam, WPARAM(BYTE(c.character)));
        EXPECT_EQ(character.lParam, key.lParam);
        MSG release = Fetch();
        EXPECT_EQ(release.wParam, WPARAM(0x54));
        TranslateMessage(&release);
    }
    EXPECT_EQ(Fetch().wParam, WPARAM(VK_MENU));  // the last case's Alt release
    MSG notKey{window, WM_USER, 0, 0, 0, {}};
    EXPECT_FALSE(TranslateMessage(&notKey));
}

// Runs the loop a program runs until the window is gone.
void RunUntilDestroyed(HWND window) {
    for (int i = 0; i < 20 && IsWindow(window); ++i) {
        MSG msg = Fetch();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

const std::vector<UINT> kCloseChain = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};

TEST_F(KeyboardTest, TheCloseButtonArrivesAsScCloseAndDefaultProcessingDestroysTheWindow) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    harness::RequestClose(harness::AtFetch(1));
    Log().clear();
    MSG msg = Fetch();
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(msg.wParam, WPARAM(SC_CLOSE));
    DispatchMessageA(&msg);
    EXPECT_EQ(LoggedMessagesAmong(kCloseChain), kCloseChain);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(KeyboardTest, AltF4AsksToCloseThroughTheSameChain) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    harness::KeyDown(harness::AtFetch(1), VK_MENU);
    harness::KeyDown(harness::AtFetch(1), VK_F4);
    Log().clear();
    RunUntilDestroyed(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(
        LoggedMessagesAmong({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
        (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    // F4 without Alt closes nothing.
    HWND other = CreateTestDialog();
    ValidateRect(other, nullptr);
    PostMessageA(other, WM_USER, 0, 0);
    harness::KeyDown(harness::AtFetch(harness::FetchCount() + 1), VK_F4);
    for (int i = 0; i < 2; ++i) {
        MSG msg = Fetch();
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(KeyboardTest, AltAloneAndAltWithALetterAskForAWindowMenuThatIsNotThere) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    harness::KeyDown(harness::AtFetch(1), VK_MENU);
    harness::KeyUp(harness::AtFetch(1), VK_MENU);
    harness::KeyDown(harness::AtFetch(1), VK_MENU);
    harness::PressKey(harness::AtFetch(1), 'T');
    harness::KeyUp(harness::AtFetch(1), VK_MENU);
    Log().clear();
    for (int i = 0; i < 7; ++i) {
        MSG msg = Fetch();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::vector<LPARAM> menuRequests;
    for (const Logged& entry : Log())
        if (entry.message == WM_SYSCOMMAND && entry.wParam == SC_KEYMENU)
            menuRequests.push_back(entry.lParam);
    EXPECT_EQ(menuRequests, (std::vector<LPARAM>{0, 't'}));
    EXPECT_EQ(LoggedMessagesAmong({WM_SYSKEYUP, WM_KEYUP}),
              (std::vector<UINT>{WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYUP}));  // Alt alone, T with Alt, Alt
    EXPECT_TRUE(IsWindow(window));
}

struct KeyStateCase {
    const char* what;
    std::function<void(harness::When)> before;  // scripted ahead of a plain F4 press
    UINT f4Message;
    bool closes;
};

// The key state is the runtime's own, from the transitions it took and the focus changes.
TEST_F(KeyboardTest, AltAndF4FollowTheKeyStateTheRuntimeKeeps) {
    using harness::When;
    const KeyStateCase cases[] = {
        {"F4 alone", [](When) {}, WM_KEYDOWN, false},
        {"Alt held", [](When at) { harness::KeyDown(at, VK_MENU); }, WM_SYSKEYDOWN, true},
        {"Alt pressed and released",
         [](When at) {
             harness::KeyDown(at, VK_MENU);
             harness::KeyUp(at, VK_MENU);
         },
         WM_KEYDOWN, false},
        {"Alt's release lost while the focus was away",
         [](When at) {
             harness::KeyDown(at, VK_MENU);
             harness::LoseFocus(at);
             harness::GainFocus(at);
         },
         WM_KEYDOWN, false},
        {"focus lost with Alt down",
         [](When at) {
             harness::KeyDown(at, VK_MENU);
             harness::LoseFocus(at);
         },
         WM_KEYDOWN, false},
        {"focus gained with Alt held", [](When at) { harness::GainFocus(at, {VK_MENU}); }, WM_SYSKEYDOWN,
         true},
    };
    for (const KeyStateCase& c : cases) {
        HWND window = CreateTestDialog();
        ValidateRect(window, nullptr);
        When at = harness::AtFetch(harness::FetchCount() + 1);
        c.before(at);
        harness::KeyDown(at, VK_F4);
        harness::KeyUp(at, VK_F4);
        UINT f4Message = 0;
        for (int i = 0; i < 20 && IsWindow(window); ++i) {
            MSG msg = Fetch();
            if (msg.wParam == VK_F4 && !f4Message) f4Message = msg.message;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.wParam == VK_F4 && (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)) break;
        }
        EXPECT_EQ(f4Message, c.f4Message) << c.what;
        EXPECT_EQ(!IsWindow(window), c.closes) << c.what;
        // The next case starts from nothing: no window, no key held, nothing queued.
        TearDown();
        SetUp();
    }
}

TEST_F(KeyboardTest, KeysGoToTheWindowShownLastThatIsStillThere) {
    HWND first = CreateTestDialog();
    HWND second = CreateTestDialog();
    ValidateRect(first, nullptr);
    ValidateRect(second, nullptr);
    harness::KeyDown(harness::AtFetch(1), 'A');
    EXPECT_EQ(Fetch().hwnd, second);
    DestroyWindow(second);
    harness::KeyDown(harness::AtFetch(2), 'B');
    EXPECT_EQ(Fetch().hwnd, first);
}

}  // namespace
}  // namespace windowtest
