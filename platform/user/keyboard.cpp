#include "user/keyboard.h"

#include <bitset>

#include "user/window.h"

namespace user {
namespace {

struct KeyState {
    std::bitset<256> down;
    std::bitset<256> toggled;  // flips at each press, as GetKeyState's low bit
    bool altAlone = false;     // Alt went down and no other key since

    bool Held(UINT key) const { return down[key]; }
};

KeyState& Keys() {
    static KeyState keys;
    return keys;
}

// Rows of the US keyboard in scan-code order.
constexpr const char* kLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr BYTE kLetterRowStart[] = {0x10, 0x1E, 0x2C};

// Characters of the digit row with Shift, '0' to '9'.
constexpr const char kShiftedDigits[] = ")!@#$%^&*(";

char CharacterOf(UINT virtualKey, const KeyState& keys) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (keys.Held(VK_CONTROL)) return char(virtualKey - 'A' + 1);
        bool upper = keys.Held(VK_SHIFT) != keys.toggled[VK_CAPITAL];
        return char(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9')
        return keys.Held(VK_SHIFT) ? kShiftedDigits[virtualKey - '0'] : char(virtualKey);
    switch (virtualKey) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_ESCAPE: return 0x1B;
        case VK_BACK: return 0x08;
        case VK_TAB: return '\t';
    }
    return 0;
}

// Scan code (set 1) and extended-key flag of a virtual key; 0 for keys not listed.
struct ScanCode {
    BYTE code = 0;
    bool extended = false;
};

ScanCode ScanCodeOf(UINT virtualKey) {
    for (size_t row = 0; row < 3; ++row)
        for (size_t i = 0; kLetterRows[row][i]; ++i)
            if (UINT(kLetterRows[row][i]) == virtualKey) return {BYTE(kLetterRowStart[row] + i), false};
    if (virtualKey >= '1' && virtualKey <= '9') return {BYTE(0x02 + virtualKey - '1'), false};
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return {BYTE(0x3B + virtualKey - VK_F1), false};
    switch (virtualKey) {
        case '0': return {0x0B, false};
        case VK_F11: return {0x57, false};
        case VK_F12: return {0x58, false};
        case VK_ESCAPE: return {0x01, false};
        case VK_BACK: return {0x0E, false};
        case VK_TAB: return {0x0F, false};
        case VK_RETURN: return {0x1C, false};
        case VK_CONTROL: return {0x1D, false};
        case VK_SHIFT: return {0x2A, false};
        case VK_MENU: return {0x38, false};
        case VK_SPACE: return {0x39, false};
        case VK_CAPITAL: return {0x3A, false};
        case VK_HOME: return {0x47, true};
        case VK_UP: return {0x48, true};
        case VK_PRIOR: return {0x49, true};
        case VK_LEFT: return {0x4B, true};
        case VK_RIGHT: return {0x4D, true};
        case VK_END: return {0x4F, true};
        case VK_DOWN: return {0x50, true};
        case VK_NEXT: return {0x51, true};
        case VK_INSERT: return {0x52, true};
        case VK_DELETE: return {0x53, true};
    }
    return {};
}

}  // namespace

bool MessageFromInput(const display::InputEvent& event, MSG* msg) {
    HWND window = event.window ? event.window : ActiveWindow();
    if (!LookUpWindow(window)) return false;
    msg->hwnd = window;
    if (event.kind == display::InputEvent::Kind::Close) {
        msg->message = WM_SYSCOMMAND;
        msg->wParam = SC_CLOSE;
        msg->lParam = 0;
        return true;
    }
    UINT key = event.virtualKey & 0xFF;
    const KeyState& keys = Keys();
    // A modifier counts as held during its own press, not during its release.
    auto held = [&](UINT modifier) { return key == modifier ? event.down : keys.Held(modifier); };
    bool alt = held(VK_MENU);
    // Alt makes system keys unless Ctrl is held too; F10 and a press of Alt are system
    // keys, and so is Alt's release when nothing was pressed with it.
    bool system = (alt && !held(VK_CONTROL)) || key == VK_F10 || (key == VK_MENU && event.down) ||
                  (key == VK_MENU && keys.altAlone);
    bool wasDown = event.repeat || keys.Held(key);
    if (event.down)
        msg->message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        msg->message = system ? WM_SYSKEYUP : WM_KEYUP;
    ScanCode scan = ScanCodeOf(key);
    DWORD bits = 1u | (DWORD(scan.code) << 16);
    if (scan.extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!event.down || wasDown) bits |= 1u << 30;
    if (!event.down) bits |= 1u << 31;
    msg->wParam = key;
    msg->lParam = LPARAM(bits);
    return true;
}

void NoteInputTaken(const display::InputEvent& event) {
    if (event.kind != display::InputEvent::Kind::Key) return;
    KeyState& keys = Keys();
    UINT key = event.virtualKey & 0xFF;
    if (event.down) keys.altAlone = key == VK_MENU && (keys.altAlone || !event.repeat);
    if (!event.down && key == VK_MENU) keys.altAlone = false;
    if (event.down && !keys.down[key]) keys.toggled.flip(key);
    keys.down[key] = event.down;
}

bool ApplyFocusChange(const display::InputEvent& event) {
    using Kind = display::InputEvent::Kind;
    if (event.kind != Kind::FocusGained && event.kind != Kind::FocusLost) return false;
    KeyState& keys = Keys();
    bool gained = event.kind == Kind::FocusGained;
    keys.down = gained ? event.held : std::bitset<256>();
    if (gained) keys.toggled[VK_CAPITAL] = event.capsLockOn;
    keys.altAlone = false;
    return true;
}

void ResetKeyState() { Keys() = KeyState{}; }

}  // namespace user

using namespace user;

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            char character = CharacterOf(UINT(msg->wParam), Keys());
            if (character) {
                UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
                PostMessageA(msg->hwnd, charMessage, WPARAM(BYTE(character)), msg->lParam);
            }
            return TRUE;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: return TRUE;
    }
    return FALSE;
}
