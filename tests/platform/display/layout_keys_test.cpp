// What both window systems' backends take from the layout helpers: virtual keys by the
// layout's name, characters of keysyms, and the key events Windows reports for AltGr and
// Pause. Keycodes are evdev's (the kernel's key number + 8).
#include "layout_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace display {
namespace {

struct KeyCase {
    const char* layout;
    unsigned int keycode;
    uint32_t keysym;
    UINT virtualKey;
};

TEST(LayoutKeys, VirtualKeysAreTheOnesWindowsLayoutOfThatNameGives) {
    const KeyCase cases[] = {
        {"German", 20, XK_ssharp, VK_OEM_4},  // the US - key
        {"German (Austria)", 20, XK_ssharp, VK_OEM_4},
        {"German", 21, XK_dead_acute, VK_OEM_6},
        {"German", 51, XK_numbersign, VK_OEM_2},  // the US \ key
        {"German", 29, XK_z, 'Z'},                // the US Y key
        {"German", 61, XK_minus, VK_OEM_MINUS},   // the US / key
        {"English (US)", 20, XK_minus, VK_OEM_MINUS},
        {"English (US)", 51, XK_backslash, VK_OEM_5},
        {"", 20, XK_minus, VK_OEM_MINUS},      // no name: the US layout
        {"Russian", 28, XK_Cyrillic_ie, 'T'},  // no US key sends it: by place
        {"Russian", 11, XK_2, '2'},
        {"German", 108, XK_ISO_Level3_Shift, VK_RMENU},
        {"English (US)", 127, XK_Pause, VK_PAUSE},
        {"English (US)", 135, XK_Hyper_L, 0},  // an extended place lends no key
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyOfKey(c.layout, c.keycode, c.keysym), c.virtualKey)
            << c.layout << " " << c.keycode << " " << std::hex << c.keysym;
}

TEST(LayoutKeys, KeysymsTypeTheirCharactersAndDeadKeysTheirSpacingForms) {
    struct Case {
        uint32_t keysym;
        char32_t character;
        bool dead;
    };
    const Case cases[] = {
        {XK_a, U'a', false},
        {XK_udiaeresis, U'ü', false},
        {0x1B1 /* aogonek */, U'ą', false},
        {XK_EuroSign, U'€', false},
        {0x1000416, U'Ж', false},
        {XK_dead_acute, U'´', true},
        {XK_dead_circumflex, U'^', true},
        {XK_dead_caron, U'ˇ', true},
        {XK_Return, U'\r', false},
        {XK_KP_Enter, U'\r', false},
        {XK_BackSpace, U'\b', false},
        {XK_ISO_Left_Tab, U'\t', false},
        {XK_KP_7, U'7', false},
        {XK_KP_Decimal, U'.', false},
        {XK_Delete, 0, false},
        {XK_KP_Home, 0, false},
        {XK_F1, 0, false},
    };
    for (const Case& c : cases) {
        TypedCharacter typed = CharacterOfKeysym(c.keysym);
        EXPECT_EQ(uint32_t(typed.character), uint32_t(c.character)) << std::hex << c.keysym;
        EXPECT_EQ(typed.dead, c.dead) << std::hex << c.keysym;
    }
    EXPECT_EQ(CharacterOfThirdLevel(XK_at, XK_q).character, U'@');
    EXPECT_EQ(CharacterOfThirdLevel(XK_q, XK_q).character, U'\0');  // no third level
}

InputEvent KeyEvent(UINT virtualKey, bool down) {
    InputEvent key;
    key.virtualKey = virtualKey;
    key.scanCode = 0x38;
    key.extended = true;
    key.down = down;
    key.server = ServerModifiers{};
    if (!down) key.server->control = key.server->alt = true;  // AltGr held until now
    return key;
}

TEST(LayoutKeys, AltGrIsLeftCtrlAndRightAltAndPauseGoesUpAtItsPress) {
    std::vector<InputEvent> events;
    AppendKeyTransition(KeyEvent(VK_RMENU, true), XK_ISO_Level3_Shift, events);
    AppendKeyTransition(KeyEvent(VK_RMENU, false), XK_ISO_Level3_Shift, events);
    ASSERT_EQ(events.size(), 4u);
    const UINT keys[] = {VK_LCONTROL, VK_RMENU, VK_LCONTROL, VK_RMENU};
    const bool downs[] = {true, true, false, false};
    const bool ctrlHeldBefore[] = {false, true, true, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].virtualKey, keys[i]) << i;
        EXPECT_EQ(events[i].down, downs[i]) << i;
        EXPECT_EQ(events[i].scanCode, keys[i] == VK_LCONTROL ? 0x1D : 0x38) << i;
        EXPECT_EQ(events[i].extended, keys[i] == VK_RMENU) << i;
        EXPECT_EQ(events[i].server->control, ctrlHeldBefore[i]) << i;
    }

    events.clear();
    AppendKeyTransition(KeyEvent(VK_PAUSE, true), XK_Pause, events);
    AppendKeyTransition(KeyEvent(VK_PAUSE, false), XK_Pause, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].down);
    EXPECT_FALSE(events[1].down);

    events.clear();
    AppendKeyTransition(KeyEvent(VK_RMENU, true), XK_Alt_R, events);  // the US layout's right Alt
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].virtualKey, UINT(VK_RMENU));
}

}  // namespace
}  // namespace display
