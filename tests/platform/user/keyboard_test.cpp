// Key messages and their lParam bits, system keys with Alt, characters from
// TranslateMessage, and the two ways a close request reaches DestroyWindow.
#include <functional>
#include <optional>

#include "testing/harness.h"
#include "window_test_support.h"

namespace windowtest {
namespace {

using KeyboardTest = WindowSystemTest;

// One scripted transition and the message it must produce. Down also serves for a key already
// held, where the previous-state bit must still come out set.
struct KeyCase {
    enum Step { Down, Repeat, Up } step;
    UINT virtualKey;
    UINT message;
    DWORD lParam;
};

TEST_F(KeyboardTest, KeyTransitionsBecomeKeyMessagesWithTheUsualBits) {
    HWND window = CreateTestDialog();
    // With nothing left to paint, no WM_PAINT turns up among the fetched messages. The other tests
    // validate their windows for the same reason.
    ValidateRect(window, nullptr);
    // The order of the rows matters, since each is judged against the keys the earlier ones left
    // held. As an example, 0xE1490001 is transition, previous state, Alt and extended (bits 31,
    // 30, 29 and 24), scan code 0x49 and count 1. Alt's own release has bit 29 clear unless the
    // other Alt is still down.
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
        // Both Alts: each is a key of its own, and VK_MENU is held while either is down.
        {KeyCase::Down, VK_LMENU, WM_SYSKEYDOWN, 0x20380001},
        {KeyCase::Down, VK_RMENU, WM_SYSKEYDOWN, 0x21380001},
        {KeyCase::Up, VK_LMENU, WM_SYSKEYUP, 0xE0380001},
        {KeyCase::Up, VK_RMENU, WM_KEYUP, 0xC1380001},
        {KeyCase::Down, VK_LCONTROL, WM_KEYDOWN, 0x001D0001},
        {KeyCase::Down, VK_RCONTROL, WM_KEYDOWN, 0x011D0001},
        {KeyCase::Up, VK_RCONTROL, WM_KEYUP, 0xC11D0001},
        {KeyCase::Up, VK_LCONTROL, WM_KEYUP, 0xC01D0001},
        {KeyCase::Down, VK_RSHIFT, WM_KEYDOWN, 0x00360001},
        {KeyCase::Up, VK_RSHIFT, WM_KEYUP, 0xC0360001},
        // The numpad's keys are not extended, but its Enter and / are; Win and the menu key are.
        {KeyCase::Down, VK_NUMPAD0 + 9, WM_KEYDOWN, 0x00490001},
        {KeyCase::Down, VK_DIVIDE, WM_KEYDOWN, 0x01350001},
        {KeyCase::Down, VK_NUMLOCK, WM_KEYDOWN, 0x01450001},
        {KeyCase::Down, VK_OEM_COMMA, WM_KEYDOWN, 0x00330001},
        {KeyCase::Down, VK_OEM_7, WM_KEYDOWN, 0x00280001},
        {KeyCase::Down, VK_LWIN, WM_KEYDOWN, 0x015B0001},
        {KeyCase::Down, VK_APPS, WM_KEYDOWN, 0x015D0001},
        {KeyCase::Down, VK_F10, WM_SYSKEYDOWN, 0x00440001},
        {KeyCase::Up, VK_F10, WM_SYSKEYUP, 0xC0440001},
    };
    // Gives each case a fetch of its own, counted from 1, so the loop below reads exactly one
    // message per row. The whole script is laid down before the first fetch.
    uint64_t fetch = 1;
    for (const KeyCase& c : cases) {
        harness::When when = harness::AtFetch(fetch++);
        if (c.step == KeyCase::Down) harness::KeyDown(when, c.virtualKey);
        if (c.step == KeyCase::Repeat) harness::KeyRepeat(when, c.virtualKey);
        if (c.step == KeyCase::Up) harness::KeyUp(when, c.virtualKey);
    }
    // The message carries the generic key, not the left or right one. The sides differ only in
    // lParam: right Alt and right Control set the extended bit, while right Shift has its own scan
    // code, 0x36.
    auto generic = [](UINT key) -> UINT {
        if (key == VK_LMENU || key == VK_RMENU) return VK_MENU;
        if (key == VK_LCONTROL || key == VK_RCONTROL) return VK_CONTROL;
        if (key == VK_LSHIFT || key == VK_RSHIFT) return VK_SHIFT;
        return key;
    };
    for (const KeyCase& c : cases) {
        MSG msg = Fetch();
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, c.message) << std::hex << c.virtualKey;
        EXPECT_EQ(msg.wParam, generic(c.virtualKey));
        // The cast keeps the low 32 bits, so a value with bit 31 set compares equal however it was
        // widened to LPARAM.
        EXPECT_EQ(DWORD(msg.lParam), c.lParam) << std::hex << c.virtualKey << " " << msg.lParam;
    }
}

// What pressing T under the given modifiers must yield: the message of the key itself, then the
// message and the character that TranslateMessage makes of it.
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
    // Everything is due at the first fetch and is handed out in script order, one message per
    // fetch: a case's modifiers go down, T goes down and up, then the modifiers are released.
    for (const CharacterCase& c : cases) harness::PressKey(harness::AtFetch(1), 'T', c.modifiers);
    for (const CharacterCase& c : cases) {
        MSG key = Fetch();
        // Skips the release of the previous case's modifiers as well as the press of this one's.
        // 0x54 is the code of 'T', the same whether the character comes out as 't' or 'T'.
        while (key.wParam != 0x54) {  // the modifiers' own transitions
            TranslateMessage(&key);
            key = Fetch();
        }
        EXPECT_EQ(key.message, c.keyMessage);
        EXPECT_TRUE(TranslateMessage(&key));
        // TranslateMessage posts the character, and posted messages come before input, so it is
        // fetched ahead of T's release although that was scripted long before.
        MSG character = Fetch();
        EXPECT_EQ(character.message, c.charMessage);
        EXPECT_EQ(character.wParam, WPARAM(BYTE(c.character)));
        EXPECT_EQ(character.lParam, key.lParam);
        MSG release = Fetch();
        EXPECT_EQ(release.wParam, WPARAM(0x54));
        TranslateMessage(&release);
    }
    // In the earlier cases the loop above swallowed this release on its way to the next T; after
    // the last one it is still waiting.
    EXPECT_EQ(Fetch().wParam, WPARAM(VK_MENU));  // the last case's Alt release
    MSG notKey{window, WM_USER, 0, 0, 0, {}};
    EXPECT_FALSE(TranslateMessage(&notKey));
}

struct TypedCase {
    UINT virtualKey;
    bool shift;
    char character;
};

TEST_F(KeyboardTest, PunctuationAndTheNumpadTypeTheirCharacters) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    const TypedCase cases[] = {
        {VK_OEM_COMMA, false, ','}, {VK_OEM_COMMA, true, '<'},    {VK_OEM_2, true, '?'},
        {VK_OEM_7, false, '\''},    {VK_OEM_7, true, '"'},        {VK_OEM_1, true, ':'},
        {VK_OEM_3, false, '`'},     {VK_NUMPAD0 + 9, false, '9'}, {VK_DIVIDE, false, '/'},
        {VK_ADD, true, '+'},        {VK_DECIMAL, false, '.'},
    };
    // Shift goes through the harness as a modifier, so a shifted case adds Shift's own press and
    // release around the key. An unshifted case is just the key's two transitions.
    for (const TypedCase& c : cases)
        harness::PressKey(harness::AtFetch(1), c.virtualKey,
                          c.shift ? harness::kShift : harness::Modifiers{});
    for (const TypedCase& c : cases) {
        MSG key = Fetch();
        // The wanted key is compared by its virtual key, which shifting leaves alone: VK_OEM_COMMA
        // is the key for both ',' and '<'.
        while (key.wParam != c.virtualKey) {  // Shift's own transitions
            TranslateMessage(&key);
            key = Fetch();
        }
        TranslateMessage(&key);
        MSG character = Fetch();
        EXPECT_EQ(character.message, UINT(WM_CHAR)) << std::hex << c.virtualKey;
        EXPECT_EQ(character.wParam, WPARAM(BYTE(c.character))) << std::hex << c.virtualKey;
        MSG release = Fetch();
        EXPECT_EQ(release.wParam, WPARAM(c.virtualKey));
        // Shift comes up after the key it modified, so its release is the last message of a
        // shifted case.
        if (c.shift) {
            EXPECT_EQ(Fetch().wParam, WPARAM(VK_SHIFT));
        }
    }
}

// What a focus change brings: the activation messages Windows sends, no key message, and
// the keys held and Caps Lock as the display has them.
TEST_F(KeyboardTest, TheFocusGoingAndComingBackSendsActivationAndNoKeyMessage) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    // The key messages and WM_SYSCOMMAND are in the filter so that one caused by the focus change
    // would show up as an extra entry in the list below.
    const std::vector<UINT> focusMessages = {WM_NCACTIVATE, WM_ACTIVATE,  WM_ACTIVATEAPP, WM_KILLFOCUS,
                                             WM_SETFOCUS,   WM_KEYDOWN,   WM_KEYUP,       WM_SYSKEYDOWN,
                                             WM_SYSKEYUP,   WM_SYSCOMMAND};
    harness::KeyDown(harness::AtFetch(1), VK_SHIFT);
    harness::LoseFocus(harness::AtFetch(2));
    // The display reports Shift as held and Caps Lock as on, which the runtime could not have seen
    // for itself while the focus was away.
    harness::GainFocus(harness::AtFetch(2), {VK_SHIFT}, true);
    harness::GainFocus(harness::AtFetch(2));  // already active: nothing
    harness::PressKey(harness::AtFetch(2), 'T');
    MSG shift = Fetch();
    DispatchMessageA(&shift);
    // Drops Shift's own WM_KEYDOWN, leaving the WM_KEYDOWN of T as the only one the list may hold.
    Log().clear();
    // This one fetch takes in the loss and the gain of focus and returns T's press. The activation
    // messages go straight to the window procedure during the fetch, which is why they are logged
    // before T is dispatched.
    MSG key = Fetch();
    TranslateMessage(&key);
    DispatchMessageA(&key);
    // The first four belong to the loss and the next four to the gain. WM_ACTIVATEAPP follows
    // WM_ACTIVATE when the focus goes but precedes it when the focus returns.
    EXPECT_EQ(LoggedMessagesAmong(focusMessages),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_ACTIVATEAPP,
                                 WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KEYDOWN}));
    std::vector<WPARAM> activations;
    for (const Logged& entry : Log())
        if (entry.message == WM_ACTIVATE || entry.message == WM_ACTIVATEAPP)
            activations.push_back(entry.wParam);
    EXPECT_EQ(activations, (std::vector<WPARAM>{WA_INACTIVE, FALSE, TRUE, WA_ACTIVE}));
    // Shift still held (from the display) and Caps Lock now on: the two cancel out.
    MSG character = Fetch();
    EXPECT_EQ(character.message, UINT(WM_CHAR));
    EXPECT_EQ(character.wParam, WPARAM('t'));
}

// A belief of the runtime that the server contradicts. Shift is held as far as the runtime knows
// in all the cases, and server is what the event for T reports instead.
struct ServerCase {
    const char* what;
    harness::Modifiers server;  // at T's press
    UINT keyMessage;
    char character;
};

// The modifiers a key event says the server has count over what the runtime believed.
TEST_F(KeyboardTest, TheServerModifiersOfAKeyEventCorrectTheKeyState) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    // None of the server states includes Shift, so it must be dropped each time. In the last case
    // a Shift still counted would cancel Caps Lock and give 't' instead of 'T'.
    const ServerCase cases[] = {
        {"Shift's release lost", {}, WM_KEYDOWN, 't'},
        {"Alt's press lost", harness::kAlt, WM_SYSKEYDOWN, 't'},
        {"Caps Lock turned on elsewhere", harness::kCapsLock, WM_KEYDOWN, 'T'},
    };
    for (const ServerCase& c : cases) {
        // The count of fetches so far plus one is the next fetch, whatever the earlier cases used
        // up.
        harness::KeyDown(harness::AtFetch(harness::FetchCount() + 1), VK_SHIFT);
        MSG shift = Fetch();
        TranslateMessage(&shift);
        harness::When at = harness::AtFetch(harness::FetchCount() + 1);
        harness::KeyWithServerModifiers(at, 'T', true, c.server);
        harness::KeyWithServerModifiers(at, 'T', false, c.server);
        // This is T's press at once: correcting the state brings no message for Shift or Alt.
        MSG key = Fetch();
        EXPECT_EQ(key.message, c.keyMessage) << c.what;
        TranslateMessage(&key);
        MSG character = Fetch();
        EXPECT_EQ(character.wParam, WPARAM(BYTE(c.character))) << c.what;
        Fetch();  // T's release
    }
}

// Runs the loop a program runs until the window is gone.
void RunUntilDestroyed(HWND window) {
    // The limit of 20 ends the loop when a close request fails to destroy the window, so the test
    // reports a failure instead of fetching on.
    for (int i = 0; i < 20 && IsWindow(window); ++i) {
        MSG msg = Fetch();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Used both as the filter and as the expected order: SC_CLOSE leads to WM_CLOSE, whose default
// handling destroys the window, which sends the last two.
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
    // Up to here the window still stands. The rest of the chain runs nested inside this one
    // dispatch, so no further fetch is needed before the checks.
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
    // The two WM_SYSKEYDOWN are Alt's and F4's. Default processing of the second one starts the
    // chain that the close button starts directly.
    EXPECT_EQ(
        LoggedMessagesAmong({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
        (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    // F4 without Alt closes nothing.
    HWND other = CreateTestDialog();
    ValidateRect(other, nullptr);
    PostMessageA(other, WM_USER, 0, 0);
    harness::KeyDown(harness::AtFetch(harness::FetchCount() + 1), VK_F4);
    // Two fetches, because the posted WM_USER comes first and F4 only after it.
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
    // Seven messages: Alt down and up, Alt down, T down, the WM_SYSCHAR that TranslateMessage
    // posts for it, T up and Alt up.
    for (int i = 0; i < 7; ++i) {
        MSG msg = Fetch();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::vector<LPARAM> menuRequests;
    for (const Logged& entry : Log())
        if (entry.message == WM_SYSCOMMAND && entry.wParam == SC_KEYMENU)
            menuRequests.push_back(entry.lParam);
    // Alt pressed alone asks with 0 and Alt with T asks with the character. There is no third
    // request, because the last Alt release follows another key and arrives as a plain WM_KEYUP.
    EXPECT_EQ(menuRequests, (std::vector<LPARAM>{0, 't'}));
    EXPECT_EQ(LoggedMessagesAmong({WM_SYSKEYUP, WM_KEYUP}),
              (std::vector<UINT>{WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYUP}));  // Alt alone, T with Alt, Alt
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(KeyboardTest, F10AsksForTheWindowMenuAndTwoAltsTogetherDoNot) {
    HWND window = CreateTestDialog();
    ValidateRect(window, nullptr);
    harness::PressKey(harness::AtFetch(1), VK_F10);
    harness::KeyDown(harness::AtFetch(1), VK_LMENU);
    harness::KeyDown(harness::AtFetch(1), VK_RMENU);
    harness::KeyUp(harness::AtFetch(1), VK_LMENU);
    harness::KeyUp(harness::AtFetch(1), VK_RMENU);
    Log().clear();
    // Six messages: F10 down and up, then the press of both Alts and the release of both. None of
    // them types a character, so TranslateMessage adds nothing.
    for (int i = 0; i < 6; ++i) {
        MSG msg = Fetch();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::vector<WPARAM> commands;
    for (const Logged& entry : Log())
        if (entry.message == WM_SYSCOMMAND) commands.push_back(entry.wParam);
    // The single request is F10's. Each Alt was pressed while the other was involved, so neither
    // release counts as Alt alone.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU}));
    EXPECT_TRUE(IsWindow(window));
}

struct KeyStateCase {
    const char* what;
    std::function<void(harness::When)> before;  // scripted ahead of a plain F4 press
    UINT f4Message;
    bool closes;
    // Unset means an ordinary press with no report from the server. An empty Modifiers is
    // different: it states that no modifier is held and so overrides an Alt the runtime still
    // believes in.
    std::optional<harness::Modifiers> server = {};  // the server's modifiers at F4's press
};

// The key state is the runtime's own, from the transitions it took and the focus changes.
TEST_F(KeyboardTest, AltAndF4FollowTheKeyStateTheRuntimeKeeps) {
    using harness::When;
    // A focus gain replaces the held keys with those it lists. Listing none forgets an Alt whose
    // release was missed, and listing VK_MENU makes F4 close the window although no Alt press was
    // ever seen.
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
        {"Alt's release dropped by the toolkit, the server has no Alt at F4",
         [](When at) { harness::KeyDown(at, VK_MENU); }, WM_KEYDOWN, false, harness::Modifiers{}},
        {"Alt's press dropped by the toolkit, the server has Alt at F4", [](When) {}, WM_SYSKEYDOWN, true,
         harness::kAlt},
        {"focus gained with Alt held", [](When at) { harness::GainFocus(at, {VK_MENU}); }, WM_SYSKEYDOWN,
         true},
    };
    for (const KeyStateCase& c : cases) {
        HWND window = CreateTestDialog();
        ValidateRect(window, nullptr);
        // The steps of before and both F4 transitions share this one moment, so they are played in
        // the order they are scripted.
        When at = harness::AtFetch(harness::FetchCount() + 1);
        c.before(at);
        if (c.server)
            harness::KeyWithServerModifiers(at, VK_F4, true, *c.server);
        else
            harness::KeyDown(at, VK_F4);
        harness::KeyUp(at, VK_F4);
        UINT f4Message = 0;
        for (int i = 0; i < 20 && IsWindow(window); ++i) {
            MSG msg = Fetch();
            // Keeps the first message only, so F4's release does not overwrite the press being
            // checked.
            if (msg.wParam == VK_F4 && !f4Message) f4Message = msg.message;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // In the cases that leave the window standing, F4's release is the last thing
            // scripted, so the loop stops there. When the window closes, IsWindow ends it earlier.
            if (msg.wParam == VK_F4 && (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)) break;
        }
        EXPECT_EQ(f4Message, c.f4Message) << c.what;
        EXPECT_EQ(!IsWindow(window), c.closes) << c.what;
        // The next case starts from nothing: no window, no key held, nothing queued.
        TearDown();
        // Also leaves the fixture set up after the last case, for the TearDown the test framework
        // runs itself.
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
    // The first fetch is already spent on 'A', so 'B' is due at the second. By then the newer
    // window is gone and the key falls to the older one.
    harness::KeyDown(harness::AtFetch(2), 'B');
    EXPECT_EQ(Fetch().hwnd, first);
}

}  // namespace
}  // namespace windowtest
