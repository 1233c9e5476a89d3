#include "user/keyboard.h"

#include <bitset>
#include <optional>

#include "dead_keys.h"
#include "kernel/ansi_code_page.h"
#include "user/window.h"

namespace user {
namespace {

// The generic code of a modifier the messages carry, and its two sides.
struct Sides {
    UINT generic, left, right;
};
constexpr Sides kModifierSides[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

// Shift, Ctrl and Alt are kept by side; a generic code names the left side.
UINT SidedKey(UINT key) {
    for (const Sides& s : kModifierSides)
        if (key == s.generic) return s.left;
    return key;
}

UINT GenericKey(UINT key) {
    for (const Sides& s : kModifierSides)
        if (key == s.left || key == s.right) return s.generic;
    return key;
}

struct KeyState {
    std::bitset<256> down;     // by side for Shift, Ctrl and Alt
    std::bitset<256> toggled;  // flips at each press, as GetKeyState's low bit
    // An Alt went down as a system key with no Alt held, and no other key made a system
    // key message since (keys typed with Ctrl, which are plain keys, leave it).
    bool altAlone = false;

    // Either side for a generic modifier code.
    bool Held(UINT key) const {
        for (const Sides& s : kModifierSides)
            if (key == s.generic) return down[s.left] || down[s.right];
        return down[key];
    }
};

KeyState& Keys() {
    static KeyState keys;
    return keys;
}

// A modifier the server says is up is up on both sides; one it says is down and that is
// up here went down on the left, the side a single key of that kind has.
void FollowServer(KeyState& keys, const display::ServerModifiers& server) {
    const std::pair<UINT, bool> modifiers[] = {
        {VK_SHIFT, server.shift}, {VK_CONTROL, server.control}, {VK_MENU, server.alt}};
    for (const auto& [generic, held] : modifiers) {
        if (held == keys.Held(generic)) continue;
        UINT left = SidedKey(generic);
        keys.down[left] = held;
        keys.down[left + 1] = false;
        if (!held && generic == VK_MENU) keys.altAlone = false;
    }
    if (!server.win) keys.down[VK_LWIN] = keys.down[VK_RWIN] = false;
    keys.toggled[VK_CAPITAL] = server.capsLockOn;
}

// The key state this event meets: the runtime's own, corrected to the server's.
KeyState StateBefore(const display::InputEvent& event) {
    KeyState keys = Keys();
    if (event.server) FollowServer(keys, *event.server);
    return keys;
}

// Characters of the US layout: without and with Shift, for the keys that type one.
struct Typed {
    UINT virtualKey;
    char plain, shifted;
};
constexpr Typed kTyped[] = {
    {'0', '0', ')'},          {'1', '1', '!'},          {'2', '2', '@'},           {'3', '3', '#'},
    {'4', '4', '$'},          {'5', '5', '%'},          {'6', '6', '^'},           {'7', '7', '&'},
    {'8', '8', '*'},          {'9', '9', '('},          {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},  {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},     {VK_SPACE, ' ', ' '},
    {VK_RETURN, '\r', '\r'},  {VK_ESCAPE, 0x1B, 0x1B},  {VK_BACK, 0x08, 0x08},     {VK_TAB, '\t', '\t'},
};

// What the US layout types with a key, Ctrl and Alt aside.
char32_t UsCharacterOf(UINT virtualKey, const KeyState& keys) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        bool upper = keys.Held(VK_SHIFT) != keys.toggled[VK_CAPITAL];
        return upper ? virtualKey : virtualKey - 'A' + 'a';
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return U'0' + (virtualKey - VK_NUMPAD0);
    for (const Typed& t : kTyped)
        if (t.virtualKey == virtualKey) return char32_t(keys.Held(VK_SHIFT) ? t.shifted : t.plain);
    return 0;
}

// What a key types with Ctrl held (and not Alt): letters their control characters,
// [ \ ] Enter and Backspace theirs, and @ ^ _ (typed with Shift) theirs; nothing else.
std::optional<char32_t> ControlCharacterOf(UINT virtualKey, char32_t character, bool shift) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
    switch (character) {
        case U'@': return 0x00;
        case U'^': return 0x1E;
        case U'_': return 0x1F;
    }
    if (shift) return std::nullopt;
    switch (character) {
        case U'[': return 0x1B;
        case U'\\': return 0x1C;
        case U']': return 0x1D;
        case U'\r': return U'\n';
        case U'\b': return 0x7F;
        case U' ':
        case 0x1B: return character;
    }
    return std::nullopt;
}

// Scan code (set 1) and extended-key flag of a virtual key where a PC keyboard usually has
// it (the numpad's keys by their NumLock-on codes); 0 for keys not listed.
struct ScanCode {
    BYTE code = 0;
    bool extended = false;
};

struct KeyPlace {
    UINT virtualKey;
    ScanCode scan;
};
constexpr KeyPlace kPlaces[] = {
    {'0', {0x0B}},
    {VK_F11, {0x57}},
    {VK_F12, {0x58}},
    {VK_ESCAPE, {0x01}},
    {VK_BACK, {0x0E}},
    {VK_TAB, {0x0F}},
    {VK_RETURN, {0x1C}},
    {VK_LCONTROL, {0x1D}},
    {VK_RCONTROL, {0x1D, true}},
    {VK_LSHIFT, {0x2A}},
    {VK_RSHIFT, {0x36}},
    {VK_LMENU, {0x38}},
    {VK_RMENU, {0x38, true}},
    {VK_SPACE, {0x39}},
    {VK_CAPITAL, {0x3A}},
    {VK_NUMLOCK, {0x45, true}},
    {VK_SCROLL, {0x46}},
    {VK_PAUSE, {0x45}},
    {VK_SNAPSHOT, {0x37, true}},
    {VK_HOME, {0x47, true}},
    {VK_UP, {0x48, true}},
    {VK_PRIOR, {0x49, true}},
    {VK_LEFT, {0x4B, true}},
    {VK_RIGHT, {0x4D, true}},
    {VK_END, {0x4F, true}},
    {VK_DOWN, {0x50, true}},
    {VK_NEXT, {0x51, true}},
    {VK_INSERT, {0x52, true}},
    {VK_DELETE, {0x53, true}},
    {VK_LWIN, {0x5B, true}},
    {VK_RWIN, {0x5C, true}},
    {VK_APPS, {0x5D, true}},
    {VK_OEM_MINUS, {0x0C}},
    {VK_OEM_PLUS, {0x0D}},
    {VK_OEM_4, {0x1A}},
    {VK_OEM_6, {0x1B}},
    {VK_OEM_1, {0x27}},
    {VK_OEM_7, {0x28}},
    {VK_OEM_3, {0x29}},
    {VK_OEM_5, {0x2B}},
    {VK_OEM_COMMA, {0x33}},
    {VK_OEM_PERIOD, {0x34}},
    {VK_OEM_2, {0x35}},
    {VK_OEM_102, {0x56}},
    {VK_MULTIPLY, {0x37}},
    {VK_SUBTRACT, {0x4A}},
    {VK_ADD, {0x4E}},
    {VK_DECIMAL, {0x53}},
    {VK_DIVIDE, {0x35, true}},
    {VK_CLEAR, {0x4C}},
    {VK_NUMPAD0, {0x52}},
    {VK_NUMPAD0 + 1, {0x4F}},
    {VK_NUMPAD0 + 2, {0x50}},
    {VK_NUMPAD0 + 3, {0x51}},
    {VK_NUMPAD0 + 4, {0x4B}},
    {VK_NUMPAD0 + 5, {0x4C}},
    {VK_NUMPAD0 + 6, {0x4D}},
    {VK_NUMPAD0 + 7, {0x47}},
    {VK_NUMPAD0 + 8, {0x48}},
    {VK_NUMPAD0 + 9, {0x49}},
};

// Rows of the US keyboard in scan-code order.
constexpr const char* kLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr BYTE kLetterRowStart[] = {0x10, 0x1E, 0x2C};

ScanCode UsualScanCodeOf(UINT virtualKey) {
    for (size_t row = 0; row < 3; ++row)
        for (size_t i = 0; kLetterRows[row][i]; ++i)
            if (UINT(kLetterRows[row][i]) == virtualKey) return {BYTE(kLetterRowStart[row] + i), false};
    if (virtualKey >= '1' && virtualKey <= '9') return {BYTE(0x02 + virtualKey - '1'), false};
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return {BYTE(0x3B + virtualKey - VK_F1), false};
    for (const KeyPlace& place : kPlaces)
        if (place.virtualKey == virtualKey) return place.scan;
    return {};
}

bool IsAlt(UINT key) { return key == VK_LMENU || key == VK_RMENU; }

// The last key-down taken from input, with what the layout types with it, until
// TranslateMessage takes it; and the dead key waiting for the next key.
struct InputCharacter {
    MSG key{};
    char32_t character = 0;
    bool dead = false;
    bool Is(const MSG& msg) const {
        return key.message && msg.hwnd == key.hwnd && msg.message == key.message &&
               msg.wParam == key.wParam && msg.lParam == key.lParam;
    }
};

struct Typing {
    InputCharacter last;
    char32_t pendingDead = 0;
};

Typing& TheTyping() {
    static Typing typing;
    return typing;
}

// A character (0x00 among them: Ctrl+@) or none.
struct TypedBy {
    std::optional<char32_t> character;
    bool dead = false;
};

// What a key message types: the layout's character for a key-down that came from input
// (the US layout's where the display gave none, and for key messages made otherwise), with
// Windows' rules for Ctrl and Alt. Ctrl and Alt together are the layout's third level, which the
// display has looked up already and which the US layout lacks.
TypedBy TypedByKey(const MSG& msg) {
    const KeyState& keys = Keys();
    UINT key = UINT(msg.wParam);
    if (key == VK_CANCEL) return {U'\x03'};
    InputCharacter& last = TheTyping().last;
    TypedBy typed;
    bool fromLayout = false;
    if (last.Is(msg)) {
        fromLayout = last.character != 0;
        typed = {last.character, last.dead};
        last = {};
    }
    bool control = keys.Held(VK_CONTROL), alt = keys.Held(VK_MENU);
    if (control && alt) return fromLayout ? typed : TypedBy{};
    if (!fromLayout) typed.character = UsCharacterOf(key, keys);
    if (control) return {ControlCharacterOf(key, *typed.character, keys.Held(VK_SHIFT))};
    if (!*typed.character) return {};
    return typed;
}

void PostCharacter(const MSG& key, UINT message, char32_t character) {
    PostMessageA(key.hwnd, message, WPARAM(BYTE(kernel::AnsiOf(character))), key.lParam);
}

// A dead key waits for the next key that types: a letter it composes with becomes that one
// character, a space the dead character itself, anything else both characters in turn.
void PostTyped(const MSG& key, TypedBy typed) {
    bool system = key.message == WM_SYSKEYDOWN;
    UINT charMessage = system ? WM_SYSCHAR : WM_CHAR;
    char32_t& pending = TheTyping().pendingDead;
    if (!pending) {
        if (typed.dead) {
            PostCharacter(key, system ? WM_SYSDEADCHAR : WM_DEADCHAR, *typed.character);
            pending = *typed.character;
        } else if (typed.character) {
            PostCharacter(key, charMessage, *typed.character);
        }
        return;
    }
    if (!typed.character) return;
    char32_t dead = pending;
    pending = 0;
    if (char32_t composed = typed.dead ? 0 : Compose(dead, *typed.character)) {
        PostCharacter(key, charMessage, composed);
        return;
    }
    PostCharacter(key, charMessage, dead);
    if (*typed.character != U' ' || typed.dead) PostCharacter(key, charMessage, *typed.character);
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
    UINT key = SidedKey(event.virtualKey & 0xFF);
    const KeyState keys = StateBefore(event);
    // A modifier counts as held during its own press, not during its release.
    auto held = [&](UINT modifier) {
        for (const Sides& s : kModifierSides)
            if (modifier == s.generic && (key == s.left || key == s.right))
                return event.down || keys.down[key == s.left ? s.right : s.left];
        return keys.Held(modifier);
    };
    bool alt = held(VK_MENU), control = held(VK_CONTROL);
    // Alt makes system keys unless Ctrl is held too; F10 and a press of Alt without Ctrl are
    // system keys, and so is Alt's release when no other system key came since its press.
    bool system =
        (alt && !control) || key == VK_F10 || (IsAlt(key) && (event.down ? !control : keys.altAlone));
    bool wasDown = event.repeat || keys.down[key];
    if (event.down)
        msg->message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        msg->message = system ? WM_SYSKEYUP : WM_KEYUP;
    ScanCode scan = event.scanCode ? ScanCode{event.scanCode, event.extended} : UsualScanCodeOf(key);
    UINT sent = GenericKey(key);
    // Ctrl+Pause is Break, as the keyboard sends it.
    if (key == VK_PAUSE && control) {
        sent = VK_CANCEL;
        scan = {0x46, true};
    }
    DWORD bits = 1u | (DWORD(scan.code) << 16);
    if (scan.extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!event.down || wasDown) bits |= 1u << 30;
    if (!event.down) bits |= 1u << 31;
    msg->wParam = sent;
    msg->lParam = LPARAM(bits);
    return true;
}

void NoteInputTaken(const display::InputEvent& event) {
    if (event.kind != display::InputEvent::Kind::Key) return;
    MSG msg{};
    bool made = MessageFromInput(event, &msg);
    if (made && event.down) TheTyping().last = {msg, event.character, event.dead};
    bool system = made && (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP);
    KeyState& keys = Keys();
    keys = StateBefore(event);
    UINT key = SidedKey(event.virtualKey & 0xFF);
    if (IsAlt(key))
        keys.altAlone = event.down && system && (!keys.Held(VK_MENU) || (keys.down[key] && keys.altAlone));
    else if (system)
        keys.altAlone = false;
    if (event.down && !keys.down[key]) keys.toggled.flip(GenericKey(key));
    keys.down[key] = event.down;
}

bool ApplyFocusChange(const display::InputEvent& event) {
    using Kind = display::InputEvent::Kind;
    if (event.kind != Kind::FocusGained && event.kind != Kind::FocusLost) return false;
    KeyState& keys = Keys();
    bool gained = event.kind == Kind::FocusGained;
    keys.down.reset();
    if (gained) {
        for (UINT key = 0; key < 256; ++key)
            if (event.held[key]) keys.down.set(SidedKey(key));
        keys.toggled[VK_CAPITAL] = event.capsLockOn;
    }
    keys.altAlone = false;
    return true;
}

bool KeyHeld(UINT virtualKey) { return Keys().Held(virtualKey & 0xFF); }

void ResetKeyState() {
    Keys() = KeyState{};
    TheTyping() = Typing{};
}

}  // namespace user

using namespace user;

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: PostTyped(*msg, TypedByKey(*msg)); return TRUE;
        case WM_KEYUP:
        case WM_SYSKEYUP: return TRUE;
    }
    return FALSE;
}
