#include "x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "layout_keys.h"

namespace display {
namespace {

bool IsKeypad(KeySym keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

// The modifier bits (Mod1 to Mod5) that hold one of these keysyms.
unsigned int MaskOf(Display* display, std::initializer_list<KeySym> keysyms) {
    unsigned int mask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    for (int modifier = 3; modifier < 8; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i) {
            KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
            if (!code) continue;
            for (KeySym keysym : keysyms)
                if (XkbKeycodeToKeysym(display, code, 0, 0) == keysym) mask |= 1u << modifier;
        }
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

X11Keys::X11Keys(Display* display) : display_(display) {
    if (unsigned int alt = MaskOf(display, {XK_Alt_L, XK_Alt_R, XK_Meta_L})) altMask_ = alt;
    if (unsigned int win = MaskOf(display, {XK_Super_L, XK_Super_R})) winMask_ = win;
}

std::optional<InputEvent> X11Keys::KeyEvent(const XKeyEvent& event) const {
    KeySym keysym = XkbKeycodeToKeysym(display_, KeyCode(event.keycode), 0, 0);
    // The numpad's keys follow NumLock (and Shift), as the server's own lookup applies them.
    if (IsKeypad(keysym) || (keysym >= XK_KP_Home && keysym <= XK_KP_Delete)) {
        unsigned int unused = 0;
        KeySym looked = NoSymbol;
        if (XkbLookupKeySym(display_, KeyCode(event.keycode), event.state, &unused, &looked) && looked)
            keysym = looked;
    }
    InputEvent input;
    input.virtualKey = VirtualKeyOfKeysym(keysym);
    if (!input.virtualKey) return std::nullopt;
    KeyPlace place = PlaceOfKeycode(event.keycode);
    input.scanCode = place.scanCode;
    input.extended = place.extended;
    input.down = event.type == KeyPress;
    input.server = ServerModifiers{(event.state & ShiftMask) != 0, (event.state & ControlMask) != 0,
                                   (event.state & altMask_) != 0, (event.state & winMask_) != 0,
                                   (event.state & LockMask) != 0};
    return input;
}

InputEvent X11Keys::FocusGained(const XKeymapEvent& event) const {
    InputEvent input;
    input.kind = InputEvent::Kind::FocusGained;
    // One bit per keycode; Xlib puts the server's keycodes 8 to 255 in their places.
    for (unsigned int keycode = 8; keycode < 256; ++keycode) {
        if (!(event.key_vector[keycode / 8] & (1 << (keycode % 8)))) continue;
        if (UINT key = VirtualKeyOfKeysym(XkbKeycodeToKeysym(display_, KeyCode(keycode), 0, 0)))
            input.held.set(key);
    }
    XkbStateRec state{};
    input.capsLockOn =
        XkbGetState(display_, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
    return input;
}

}  // namespace display
