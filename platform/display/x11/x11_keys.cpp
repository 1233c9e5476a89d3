#include "x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "layout_keys.h"

namespace display {
namespace {

bool IsKeypad(KeySym keysym) {
    return (keysym >= XK_KP_Space && keysym <= XK_KP_9) || (keysym >= XK_KP_Home && keysym <= XK_KP_Delete);
}

// The modifier bits (Mod1 to Mod5) that hold a key of each group of keysyms, from one
// look at the modifier map; a group no modifier holds keeps its usual bit.
struct ModifierKind {
    std::initializer_list<KeySym> keysyms;
    unsigned int* mask;
    unsigned int usual;
};

void ReadModifierMasks(Display* display, std::initializer_list<ModifierKind> kinds) {
    for (const ModifierKind& kind : kinds) *kind.mask = 0;
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int modifier = 3; modifier < 8; ++modifier)
            for (int i = 0; i < map->max_keypermod; ++i) {
                KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                KeySym held = code ? XkbKeycodeToKeysym(display, code, 0, 0) : NoSymbol;
                for (const ModifierKind& kind : kinds)
                    for (KeySym keysym : kind.keysyms)
                        if (held == keysym) *kind.mask |= 1u << modifier;
            }
        XFreeModifiermap(map);
    }
    for (const ModifierKind& kind : kinds)
        if (!*kind.mask) *kind.mask = kind.usual;
}

}  // namespace

X11Keys::X11Keys(Display* display) : display_(display) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkbEventBase_, &error, &major, &minor)) {
        unsigned int changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbNamesNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, changes, changes);
    } else {
        xkbEventBase_ = -1;
    }
    ReadLayout();
}

void X11Keys::ReadLayout() {
    ReadModifierMasks(display_, {{{XK_Alt_L, XK_Alt_R, XK_Meta_L}, &altMask_, Mod1Mask},
                                 {{XK_Super_L, XK_Super_R}, &winMask_, Mod4Mask},
                                 {{XK_ISO_Level3_Shift, XK_Mode_switch}, &altGrMask_, Mod5Mask}});
    groupNames_.clear();
    if (xkbEventBase_ < 0) return;
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard) return;
    if (XkbGetNames(display_, XkbGroupNamesMask, keyboard) == Success && keyboard->names)
        for (Atom atom : keyboard->names->groups) {
            char* name = atom ? XGetAtomName(display_, atom) : nullptr;
            groupNames_.emplace_back(name ? name : "");
            if (name) XFree(name);
        }
    XkbFreeKeyboard(keyboard, 0, True);
}

bool X11Keys::TakeLayoutChange(XEvent& event) {
    if (event.type == MappingNotify) {
        if (event.xmapping.request == MappingPointer) return true;
        XRefreshKeyboardMapping(&event.xmapping);
    } else if (xkbEventBase_ >= 0 && event.type == xkbEventBase_ + XkbEventCode) {
        auto& xkb = reinterpret_cast<XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbMapNotify)
            XkbRefreshKeyboardMapping(&xkb.map);
        else if (xkb.any.xkb_type != XkbNewKeyboardNotify && xkb.any.xkb_type != XkbNamesNotify)
            return false;
    } else {
        return false;
    }
    ReadLayout();
    return true;
}

unsigned long X11Keys::Keysym(unsigned int keycode, unsigned int state) const {
    unsigned int unused = 0;
    KeySym keysym = NoSymbol;
    if (!XkbLookupKeySym(display_, KeyCode(keycode), state, &unused, &keysym)) return NoSymbol;
    return keysym;
}

// The key's first-level keysym in the event's group (the first group where the key has no
// other).
unsigned long X11Keys::FirstLevelKeysym(unsigned int keycode, unsigned int state, unsigned int* group) const {
    *group = XkbGroupForCoreState(state);
    if (KeySym keysym = XkbKeycodeToKeysym(display_, KeyCode(keycode), int(*group), 0)) return keysym;
    *group = 0;
    return XkbKeycodeToKeysym(display_, KeyCode(keycode), 0, 0);
}

// The first-level keysym names the key in its group's layout; the numpad's keys follow
// NumLock (and Shift), as the server's own lookup applies them.
UINT X11Keys::VirtualKey(unsigned int keycode, unsigned int state) const {
    unsigned int group = 0;
    KeySym keysym = FirstLevelKeysym(keycode, state, &group);
    if (IsKeypad(keysym))
        if (KeySym looked = Keysym(keycode, state)) keysym = looked;
    std::string_view layout = group < groupNames_.size() ? groupNames_[group] : std::string_view();
    return VirtualKeyOfKey(layout, keycode, uint32_t(keysym));
}

void X11Keys::KeyEvents(const XKeyEvent& event, HWND window, std::vector<InputEvent>& events) const {
    InputEvent input;
    input.window = window;
    input.virtualKey = VirtualKey(event.keycode, event.state);
    if (!input.virtualKey) return;
    KeyPlace place = PlaceOfKeycode(event.keycode);
    input.scanCode = place.scanCode;
    input.extended = place.extended;
    input.down = event.type == KeyPress;
    // AltGr held is Ctrl and Alt held, as Windows counts it.
    bool altGr = (event.state & altGrMask_) != 0;
    bool control = (event.state & ControlMask) != 0;
    bool alt = (event.state & altMask_) != 0;
    input.server = ServerModifiers{(event.state & ShiftMask) != 0, control || altGr, alt || altGr,
                                   (event.state & winMask_) != 0, (event.state & LockMask) != 0};
    if (input.down) {
        unsigned int shifts = event.state & ~(ControlMask | altMask_ | altGrMask_);
        TypedCharacter typed =
            (control && alt) || altGr
                ? CharacterOfThirdLevel(uint32_t(Keysym(event.keycode, shifts | altGrMask_)),
                                        uint32_t(Keysym(event.keycode, shifts)))
                : CharacterOfKeysym(uint32_t(Keysym(event.keycode, event.state & ~ControlMask)));
        input.character = typed.character;
        input.dead = typed.dead;
    }
    unsigned int group = 0;
    AppendKeyTransition(input, uint32_t(FirstLevelKeysym(event.keycode, event.state, &group)), events);
}

InputEvent X11Keys::FocusGained(const XKeymapEvent& event) const {
    InputEvent input;
    input.kind = InputEvent::Kind::FocusGained;
    XkbStateRec state{};
    bool known = XkbGetState(display_, XkbUseCoreKbd, &state) == Success;
    unsigned int group = known ? state.group : 0;
    // One bit per keycode; Xlib puts the server's keycodes 8 to 255 in their places.
    for (unsigned int keycode = 8; keycode < 256; ++keycode) {
        if (!(event.key_vector[keycode / 8] & (1 << (keycode % 8)))) continue;
        if (UINT key = VirtualKey(keycode, group << 13)) input.held.set(key);
    }
    input.capsLockOn = known && (state.locked_mods & LockMask);
    return input;
}

}  // namespace display
