#include "layout_keys.h"

#include <X11/keysym.h>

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
    }
    if (number >= 1 && number <= 0x58) return {BYTE(number), false};
    return {};
}

TypedCharacter CharacterOfKeysym(uint32_t keysym) {
    // Latin-1 keysyms are their code points; keysyms from 0x1000000 carry one directly.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return {char32_t(keysym)};
    if (keysym >= 0x1000000 && keysym <= 0x110FFFF) return {char32_t(keysym - 0x1000000)};
    return {};
}

}  // namespace display
