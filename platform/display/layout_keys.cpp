#include "layout_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <iterator>
#include <utility>

namespace display {
namespace {

struct Named {
    uint32_t keysym;
    UINT virtualKey;
};

// Keysyms of the US layout and their virtual keys; letters, digits and function keys are
// ranges.
constexpr Named kKeys[] = {
    {XK_Escape, VK_ESCAPE},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_BackSpace, VK_BACK},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Left, VK_LEFT},
    {XK_Right, VK_RIGHT},
    {XK_Up, VK_UP},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Pause, VK_PAUSE},
    {XK_Print, VK_SNAPSHOT},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},
    {XK_Meta_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
    // The numpad: its keys without NumLock, and its operators.
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    // Volume, media and browser keys.
    {XF86XK_AudioMute, VK_VOLUME_MUTE},
    {XF86XK_AudioLowerVolume, VK_VOLUME_DOWN},
    {XF86XK_AudioRaiseVolume, VK_VOLUME_UP},
    {XF86XK_AudioNext, VK_MEDIA_NEXT_TRACK},
    {XF86XK_AudioPrev, VK_MEDIA_PREV_TRACK},
    {XF86XK_AudioStop, VK_MEDIA_STOP},
    {XF86XK_AudioPlay, VK_MEDIA_PLAY_PAUSE},
    {XF86XK_AudioPause, VK_MEDIA_PLAY_PAUSE},
    {XF86XK_Back, VK_BROWSER_BACK},
    {XF86XK_Forward, VK_BROWSER_FORWARD},
    {XF86XK_Refresh, VK_BROWSER_REFRESH},
    {XF86XK_Stop, VK_BROWSER_STOP},
    {XF86XK_Search, VK_BROWSER_SEARCH},
    {XF86XK_Favorites, VK_BROWSER_FAVORITES},
    {XF86XK_HomePage, VK_BROWSER_HOME},
};

struct Placed {
    BYTE scanCode;
    UINT virtualKey;
};

// Rows of the US layout's letters, each from its first scan code.
constexpr std::pair<BYTE, std::string_view> kUsLetterRows[] = {
    {0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}};

// The keys of the US layout's main block that carry no letter or digit, by place.
constexpr Placed kUsPunctuation[] = {
    {0x0C, VK_OEM_MINUS}, {0x0D, VK_OEM_PLUS},   {0x1A, VK_OEM_4}, {0x1B, VK_OEM_6},
    {0x27, VK_OEM_1},     {0x28, VK_OEM_7},      {0x29, VK_OEM_3}, {0x2B, VK_OEM_5},
    {0x33, VK_OEM_COMMA}, {0x34, VK_OEM_PERIOD}, {0x35, VK_OEM_2}, {0x56, VK_OEM_102},
};

// Windows' German layout (also used in Austria) gives these keys other virtual keys.
constexpr Placed kGermanPunctuation[] = {
    {0x0C, VK_OEM_4},     {0x0D, VK_OEM_6},      {0x1A, VK_OEM_1},     {0x1B, VK_OEM_PLUS},
    {0x27, VK_OEM_3},     {0x28, VK_OEM_7},      {0x29, VK_OEM_5},     {0x2B, VK_OEM_2},
    {0x33, VK_OEM_COMMA}, {0x34, VK_OEM_PERIOD}, {0x35, VK_OEM_MINUS}, {0x56, VK_OEM_102},
};

constexpr std::string_view kGermanNames[] = {"German", "German (no dead keys)", "German (Austria)",
                                             "German (Austria, no dead keys)"};

UINT OfPlace(const Placed* table, size_t count, BYTE scanCode) {
    for (size_t i = 0; i < count; ++i)
        if (table[i].scanCode == scanCode) return table[i].virtualKey;
    return 0;
}

// The virtual key of the US layout's key at a place of the main block.
UINT UsKeyOfPlace(BYTE scanCode) {
    for (const auto& [first, letters] : kUsLetterRows)
        if (scanCode >= first && scanCode < first + letters.size()) return UINT(letters[scanCode - first]);
    if (scanCode >= 0x02 && scanCode <= 0x0A) return UINT('1' + scanCode - 0x02);
    if (scanCode == 0x0B) return '0';
    return OfPlace(kUsPunctuation, std::size(kUsPunctuation), scanCode);
}

// The spacing forms of the dead keys, from dead_grave on in keysym order.
constexpr char32_t kDeadSpacing[] = {
    0x60,  0xB4,  0x5E,  0x7E, 0xAF,  0x2D8, 0x2D9, 0xA8,  // grave ... diaeresis
    0x2DA, 0x2DD, 0x2C7, 0xB8, 0x2DB,                      // abovering ... ogonek
};

}  // namespace

UINT VirtualKeyOfKeysym(uint32_t keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return UINT('A' + (keysym - XK_a));
    if (keysym >= XK_0 && keysym <= XK_9) return UINT('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24) return UINT(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return UINT(VK_NUMPAD0 + (keysym - XK_KP_0));
    for (const Named& named : kKeys)
        if (named.keysym == keysym) return named.virtualKey;
    return 0;
}

// An evdev keycode less 8 is the kernel's key number, which is the set-1 scan code for
// the keys of the main block and the numpad; the rest carry the extended prefix.
KeyPlace PlaceOfKeycode(unsigned int keycode) {
    if (keycode < 8) return {};
    unsigned int number = keycode - 8;
    switch (number) {
        case 69: return {0x45, true};   // NumLock: the same code as Pause, extended
        case 96: return {0x1C, true};   // numpad Enter
        case 97: return {0x1D, true};   // right Ctrl
        case 98: return {0x35, true};   // numpad /
        case 99: return {0x37, true};   // Print Screen
        case 100: return {0x38, true};  // right Alt
        case 102: return {0x47, true};
        case 103: return {0x48, true};
        case 104: return {0x49, true};
        case 105: return {0x4B, true};
        case 106: return {0x4D, true};
        case 107: return {0x4F, true};
        case 108: return {0x50, true};
        case 109: return {0x51, true};
        case 110: return {0x52, true};
        case 111: return {0x53, true};
        case 119: return {0x45, false};  // Pause
        case 125: return {0x5B, true};   // left Win
        case 126: return {0x5C, true};   // right Win
        case 127: return {0x5D, true};   // menu key
        case 113: return {0x20, true};   // mute, then the other volume, media and browser keys
        case 114: return {0x2E, true};
        case 115: return {0x30, true};
        case 128: return {0x68, true};
        case 156: return {0x66, true};
        case 158: return {0x6A, true};
        case 159: return {0x69, true};
        case 163: return {0x19, true};
        case 164: return {0x22, true};
        case 165: return {0x10, true};
        case 166: return {0x24, true};
        case 172: return {0x32, true};
        case 173: return {0x67, true};
        case 217: return {0x65, true};
    }
    if (number >= 1 && number <= 0x58) return {BYTE(number), false};
    return {};
}

UINT VirtualKeyOfKey(std::string_view layout, unsigned int keycode, uint32_t keysym) {
    KeyPlace place = PlaceOfKeycode(keycode);
    if (!place.extended)
        for (std::string_view german : kGermanNames)
            if (layout == german)
                if (UINT key = OfPlace(kGermanPunctuation, std::size(kGermanPunctuation), place.scanCode))
                    return key;
    if (UINT key = VirtualKeyOfKeysym(keysym)) return key;
    return place.extended ? 0 : UsKeyOfPlace(place.scanCode);
}

TypedCharacter CharacterOfKeysym(uint32_t keysym) {
    if (keysym >= XK_dead_grave && keysym < XK_dead_grave + std::size(kDeadSpacing))
        return {kDeadSpacing[keysym - XK_dead_grave], true};
    switch (keysym) {
        case XK_Delete:
        case XK_Clear: return {};  // Windows types nothing with these keys
        case XK_ISO_Left_Tab: return {U'\t'};
    }
    return {xkb_keysym_to_utf32(keysym)};
}

TypedCharacter CharacterOfThirdLevel(uint32_t thirdLevelKeysym, uint32_t ownKeysym) {
    if (thirdLevelKeysym == ownKeysym) return {};
    return CharacterOfKeysym(thirdLevelKeysym);
}

bool IsAltGr(uint32_t keysym) { return keysym == XK_ISO_Level3_Shift || keysym == XK_Mode_switch; }

void AppendKeyTransition(const InputEvent& key, uint32_t keysym, std::vector<InputEvent>& events) {
    if (keysym == XK_Pause) {
        // A PC keyboard sends Pause's release with its press, and nothing when it is let go.
        if (!key.down) return;
        events.push_back(key);
        InputEvent release = key;
        release.down = false;
        release.repeat = false;
        release.character = 0;
        release.dead = false;
        events.push_back(release);
        return;
    }
    if (!IsAltGr(keysym)) {
        events.push_back(key);
        return;
    }
    InputEvent control = key;
    control.virtualKey = VK_LCONTROL;
    control.scanCode = 0x1D;
    control.extended = false;
    control.character = 0;
    control.dead = false;
    InputEvent alt = key;
    alt.virtualKey = VK_RMENU;
    alt.scanCode = 0x38;
    alt.extended = true;
    // Between the two, Ctrl is held when AltGr goes down and up when it goes up.
    if (alt.server) alt.server->control = key.down;
    events.push_back(control);
    events.push_back(alt);
}

}  // namespace display
