#include "wayland_keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace display {
namespace {

// evdev numbers keys from 0, XKB from 8.
constexpr uint32_t kEvdevOffset = 8;

// The real modifier XKB's keymaps put the third-level shift (LevelThree, AltGr) on.
constexpr const char* kThirdLevelShift = "Mod5";

bool IsKeypad(xkb_keysym_t keysym) {
    return (keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9) ||
           (keysym >= XKB_KEY_KP_Home && keysym <= XKB_KEY_KP_Delete);
}

bool Active(xkb_state* state, const char* name) {
    return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

xkb_mod_mask_t MaskOf(xkb_keymap* keymap, const char* name) {
    xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
}

}  // namespace

WaylandKeyboard::State& WaylandKeyboard::State::operator=(State&& other) noexcept {
    std::swap(state, other.state);
    return *this;
}

WaylandKeyboard::State::~State() {
    if (state) xkb_state_unref(state);
}

// A keymap xkbcommon cannot read is refused without a line of its own on stderr.
WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    if (context_) xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
}

// Each state holds its own reference to the keymap, and the keymap to the context.
WaylandKeyboard::~WaylandKeyboard() {
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool WaylandKeyboard::SetKeymap(const std::string& text) {
    if (!context_) return false;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    State state(keymap), characters(keymap), ownLevel(keymap), thirdLevel(keymap);
    if (!state.state || !characters.state || !ownLevel.state || !thirdLevel.state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    state_ = std::move(state);
    characters_ = std::move(characters);
    ownLevel_ = std::move(ownLevel);
    thirdLevel_ = std::move(thirdLevel);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    control_ = MaskOf(keymap, XKB_MOD_NAME_CTRL);
    alt_ = MaskOf(keymap, XKB_MOD_NAME_ALT);
    altGr_ = MaskOf(keymap, kThirdLevelShift);
    repeating_.reset();
    return true;
}

// AltGr held is Ctrl and Alt held, as Windows counts it.
ServerModifiers WaylandKeyboard::Server() const {
    bool altGr = Active(state_.state, kThirdLevelShift);
    return ServerModifiers{Active(state_.state, XKB_MOD_NAME_SHIFT),
                           Active(state_.state, XKB_MOD_NAME_CTRL) || altGr,
                           Active(state_.state, XKB_MOD_NAME_ALT) || altGr,
                           Active(state_.state, XKB_MOD_NAME_LOGO), Active(state_.state, XKB_MOD_NAME_CAPS)};
}

// The key's own keysym in the layout it is in.
xkb_keysym_t WaylandKeyboard::FirstLevelKeysym(xkb_keycode_t keycode) const {
    xkb_layout_index_t layout = xkb_state_key_get_layout(state_.state, keycode);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms) > 0)
        return syms[0];
    return XKB_KEY_NoSymbol;
}

// The first-level keysym names the key in its layout; the numpad's keys follow NumLock (and
// Shift), as the compositor's state applies them.
UINT WaylandKeyboard::VirtualKey(xkb_keycode_t keycode) const {
    xkb_keysym_t keysym = FirstLevelKeysym(keycode);
    if (IsKeypad(keysym))
        if (xkb_keysym_t looked = xkb_state_key_get_one_sym(state_.state, keycode);
            looked != XKB_KEY_NoSymbol)
            keysym = looked;
    xkb_layout_index_t layout = xkb_state_key_get_layout(state_.state, keycode);
    const char* name = layout == XKB_LAYOUT_INVALID ? nullptr : xkb_keymap_layout_get_name(keymap_, layout);
    return VirtualKeyOfKey(name ? name : "", keycode, keysym);
}

TypedCharacter WaylandKeyboard::Character(xkb_keycode_t keycode, const ServerModifiers& held) const {
    if (held.control && held.alt)
        return CharacterOfThirdLevel(xkb_state_key_get_one_sym(thirdLevel_.state, keycode),
                                     xkb_state_key_get_one_sym(ownLevel_.state, keycode));
    return CharacterOfKeysym(xkb_state_key_get_one_sym(characters_.state, keycode));
}

void WaylandKeyboard::Translate(xkb_keycode_t keycode, bool down, HWND window,
                                std::vector<InputEvent>& events) const {
    if (!keymap_) return;
    InputEvent input;
    input.window = window;
    input.virtualKey = VirtualKey(keycode);
    if (!input.virtualKey) return;
    KeyPlace place = PlaceOfKeycode(keycode);
    input.scanCode = place.scanCode;
    input.extended = place.extended;
    input.down = down;
    input.server = Server();
    if (down) {
        TypedCharacter typed = Character(keycode, *input.server);
        input.character = typed.character;
        input.dead = typed.dead;
    }
    AppendKeyTransition(input, FirstLevelKeysym(keycode), events);
}

InputEvent WaylandKeyboard::Enter(const std::vector<uint32_t>& keys) {
    InputEvent input;
    input.kind = InputEvent::Kind::FocusGained;
    repeating_.reset();
    if (!keymap_) return input;
    for (uint32_t key : keys)
        if (UINT virtualKey = VirtualKey(key + kEvdevOffset)) input.held.set(virtualKey);
    input.capsLockOn = Active(state_.state, XKB_MOD_NAME_CAPS);
    return input;
}

InputEvent WaylandKeyboard::Leave() {
    repeating_.reset();
    InputEvent input;
    input.kind = InputEvent::Kind::FocusLost;
    return input;
}

void WaylandKeyboard::Key(uint32_t key, bool down, uint64_t now, HWND window,
                          std::vector<InputEvent>& events) {
    xkb_keycode_t keycode = key + kEvdevOffset;
    size_t before = events.size();
    Translate(keycode, down, window, events);
    // A key whose release goes out with its press (Pause) does not repeat either.
    bool held = events.size() > before && events.back().down;
    if (down && held && xkb_keymap_key_repeats(keymap_, keycode)) {
        repeating_ = keycode;
        nextRepeat_ = now + uint64_t(delay_);
    } else if (repeating_ == keycode) {
        repeating_.reset();
    }
}

void WaylandKeyboard::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (!keymap_) return;
    xkb_state_update_mask(state_.state, depressed, latched, locked, 0, 0, group);
    xkb_mod_mask_t withoutControl = ~control_;
    xkb_state_update_mask(characters_.state, depressed & withoutControl, latched & withoutControl,
                          locked & withoutControl, 0, 0, group);
    xkb_mod_mask_t shifts = ~(control_ | alt_ | altGr_);
    xkb_state_update_mask(ownLevel_.state, depressed & shifts, latched & shifts, locked & shifts, 0, 0,
                          group);
    xkb_state_update_mask(thirdLevel_.state, (depressed & shifts) | altGr_, latched & shifts, locked & shifts,
                          0, 0, group);
}

void WaylandKeyboard::SetRepeat(int32_t rate, int32_t delay) {
    rate_ = rate > 0 ? rate : 0;
    delay_ = delay > 0 ? delay : 0;
}

std::optional<uint64_t> WaylandKeyboard::NextRepeat() const {
    if (!repeating_ || rate_ == 0) return std::nullopt;
    return nextRepeat_;
}

void WaylandKeyboard::Repeat(uint64_t now, HWND window, std::vector<InputEvent>& events) {
    std::optional<uint64_t> due = NextRepeat();
    if (!due || now < *due) return;
    // One repeat however late the caller is, as a held key's repeats never pile up.
    uint64_t period = uint64_t(std::max(1000 / rate_, 1));
    nextRepeat_ = *due + period > now ? *due + period : now + period;
    size_t before = events.size();
    Translate(*repeating_, true, window, events);
    for (size_t i = before; i < events.size(); ++i) events[i].repeat = true;
}

}  // namespace display
