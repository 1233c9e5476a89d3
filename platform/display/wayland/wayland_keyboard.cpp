#include "wayland_keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "layout_keys.h"

namespace display {
namespace {

// evdev numbers keys from 0, XKB from 8.
constexpr uint32_t kEvdevOffset = 8;

bool IsKeypad(xkb_keysym_t keysym) {
    return (keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9) ||
           (keysym >= XKB_KEY_KP_Home && keysym <= XKB_KEY_KP_Delete);
}

bool Active(xkb_state* state, const char* name) {
    return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

}  // namespace

// A keymap xkbcommon cannot read is refused without a line of its own on stderr.
WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    if (context_) xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
}

WaylandKeyboard::~WaylandKeyboard() {
    if (characters_) xkb_state_unref(characters_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool WaylandKeyboard::SetKeymap(const std::string& text) {
    if (!context_) return false;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_state_new(keymap);
    xkb_state* characters = xkb_state_new(keymap);
    if (!state || !characters) {
        if (state) xkb_state_unref(state);
        if (characters) xkb_state_unref(characters);
        xkb_keymap_unref(keymap);
        return false;
    }
    if (characters_) xkb_state_unref(characters_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    characters_ = characters;
    control_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    repeating_.reset();
    return true;
}

ServerModifiers WaylandKeyboard::Server() const {
    return ServerModifiers{Active(state_, XKB_MOD_NAME_SHIFT), Active(state_, XKB_MOD_NAME_CTRL),
                           Active(state_, XKB_MOD_NAME_ALT), Active(state_, XKB_MOD_NAME_LOGO),
                           Active(state_, XKB_MOD_NAME_CAPS)};
}

std::optional<InputEvent> WaylandKeyboard::Translate(uint32_t keycode, bool down) const {
    if (!keymap_) return std::nullopt;
    // The key's own keysym in the active layout; the numpad's as NumLock and Shift make it.
    xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* syms = nullptr;
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) > 0)
        keysym = syms[0];
    if (IsKeypad(keysym))
        if (xkb_keysym_t looked = xkb_state_key_get_one_sym(state_, keycode); looked != XKB_KEY_NoSymbol)
            keysym = looked;
    InputEvent input;
    input.virtualKey = VirtualKeyOfKeysym(keysym);
    if (!input.virtualKey) return std::nullopt;
    KeyPlace place = PlaceOfKeycode(keycode);
    input.scanCode = place.scanCode;
    input.extended = place.extended;
    input.down = down;
    input.server = Server();
    if (down) {
        TypedCharacter typed = CharacterOfKeysym(xkb_state_key_get_one_sym(characters_, keycode));
        input.character = typed.character;
        input.dead = typed.dead;
    }
    return input;
}

InputEvent WaylandKeyboard::Enter(const std::vector<uint32_t>& keys) {
    InputEvent input;
    input.kind = InputEvent::Kind::FocusGained;
    repeating_.reset();
    if (!keymap_) return input;
    for (uint32_t key : keys) {
        const xkb_keysym_t* syms = nullptr;
        xkb_keycode_t keycode = key + kEvdevOffset;
        xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
        if (layout != XKB_LAYOUT_INVALID &&
            xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) > 0)
            if (UINT virtualKey = VirtualKeyOfKeysym(syms[0])) input.held.set(virtualKey);
    }
    input.capsLockOn = Active(state_, XKB_MOD_NAME_CAPS);
    return input;
}

InputEvent WaylandKeyboard::Leave() {
    repeating_.reset();
    InputEvent input;
    input.kind = InputEvent::Kind::FocusLost;
    return input;
}

std::optional<InputEvent> WaylandKeyboard::Key(uint32_t key, bool down, uint64_t now) {
    xkb_keycode_t keycode = key + kEvdevOffset;
    std::optional<InputEvent> input = Translate(keycode, down);
    if (down && keymap_ && xkb_keymap_key_repeats(keymap_, keycode) && input) {
        repeating_ = keycode;
        nextRepeat_ = now + uint64_t(delay_);
    } else if (repeating_ == keycode) {
        repeating_.reset();
    }
    return input;
}

void WaylandKeyboard::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (!state_) return;
    xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
    xkb_mod_mask_t withoutControl = control_ == XKB_MOD_INVALID ? ~0u : ~(1u << control_);
    xkb_state_update_mask(characters_, depressed & withoutControl, latched & withoutControl,
                          locked & withoutControl, 0, 0, group);
}

void WaylandKeyboard::SetRepeat(int32_t rate, int32_t delay) {
    rate_ = rate > 0 ? rate : 0;
    delay_ = delay > 0 ? delay : 0;
}

std::optional<uint64_t> WaylandKeyboard::NextRepeat() const {
    if (!repeating_ || rate_ == 0) return std::nullopt;
    return nextRepeat_;
}

std::optional<InputEvent> WaylandKeyboard::Repeat(uint64_t now) {
    std::optional<uint64_t> due = NextRepeat();
    if (!due || now < *due) return std::nullopt;
    // One repeat however late the caller is, as a held key's repeats never pile up.
    uint64_t period = uint64_t(std::max(1000 / rate_, 1));
    nextRepeat_ = *due + period > now ? *due + period : now + period;
    std::optional<InputEvent> input = Translate(*repeating_, true);
    if (input) input->repeat = true;
    return input;
}

}  // namespace display
