// Keys of the active keyboard layout as Windows names them. X11 and Wayland both describe a
// key by its XKB keysyms and its evdev keycode (the kernel's key number + 8), so both
// backends turn keys into virtual keys and places here.
#pragma once
#include <windows.h>

#include <cstdint>

namespace display {

// The virtual key of a keysym; 0 for a keysym no PC key sends.
UINT VirtualKeyOfKeysym(uint32_t keysym);

// Where a key is: its set-1 scan code and extended flag; 0 for keycodes a PC keyboard lacks.
struct KeyPlace {
    BYTE scanCode = 0;
    bool extended = false;
};
KeyPlace PlaceOfKeycode(unsigned int keycode);

// What a keysym types: a Unicode character (0: none); a dead key gives its spacing form.
struct TypedCharacter {
    char32_t character = 0;
    bool dead = false;
};
TypedCharacter CharacterOfKeysym(uint32_t keysym);

}  // namespace display
