// Keys of the active keyboard layout as Windows names them. X11 and Wayland both describe a
// key by its XKB keysyms and its evdev keycode (the kernel's key number + 8), and a layout
// by its XKB group name ("German"), so both backends turn keys into virtual keys, places,
// characters and key events here.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/display.h"

namespace display {

// The virtual key of a keysym; 0 for a keysym no PC key sends.
UINT VirtualKeyOfKeysym(uint32_t keysym);

// The virtual key Windows' layout of that name gives a key: the keys whose virtual keys
// that layout moves (German: ß VK_OEM_4, ü VK_OEM_1, ...) by place, letters and digits by
// the layout's first-level keysym (so y and z swap with the layout), other keys by their
// keysym, and a key whose keysym no US key sends (a Cyrillic letter, say) by the US key at
// its place. `layout` is the group's XKB name; a name Windows has no layout for counts as
// the US layout.
UINT VirtualKeyOfKey(std::string_view layout, unsigned int keycode, uint32_t keysym);

// Where a key is: its set-1 scan code and extended flag; 0 for keycodes a PC keyboard lacks.
struct KeyPlace {
    BYTE scanCode = 0;
    bool extended = false;
};
KeyPlace PlaceOfKeycode(unsigned int keycode);

// What a keysym types: a Unicode character (0: none); a dead key gives its spacing form.
// Return, Tab, BackSpace and Escape type their control characters, the numpad its own.
struct TypedCharacter {
    char32_t character = 0;
    bool dead = false;
};
TypedCharacter CharacterOfKeysym(uint32_t keysym);

// What a key types with Ctrl and Alt both held (AltGr, or the two keys), which Windows
// reads as the layout's third level: the keysym the key has there, and nothing where that
// is the key's own keysym of the same shift level (the key has no third level). Backends
// look up both keysyms without Ctrl and Alt, with and without the third-level shift.
TypedCharacter CharacterOfThirdLevel(uint32_t thirdLevelKeysym, uint32_t ownKeysym);

// Whether a keysym is the layout's third-level shift (AltGr on the right Alt key).
bool IsAltGr(uint32_t keysym);

// Appends the events of one key transition (`key`, already made from `keysym`) as Windows
// reports them. AltGr is left Ctrl and right Alt: its press is a left Ctrl press, then the
// right Alt's with Ctrl held; its release the left Ctrl's, then the right Alt's. A backend
// reports AltGr held as Ctrl and Alt in the server modifiers of the keys typed with it.
// Pause goes down and up at its press, as a PC keyboard sends it.
void AppendKeyTransition(const InputEvent& key, uint32_t keysym, std::vector<InputEvent>& events);

}  // namespace display
