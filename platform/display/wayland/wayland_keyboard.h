// Wayland keys: the compositor's keymap, key, modifier, focus and repeat events turned into
// input events through xkbcommon. Virtual keys and characters come from the active layout
// (the keymap's name of the layout the key is in), places from the evdev keycodes; the
// server's modifiers from the compositor's modifiers event, so the key state follows the
// compositor's and not the keys seen. Wayland sends no repeats: the keyboard keeps the
// compositor's repeat rate and delay itself, on the caller's clock.
#pragma once
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "layout_keys.h"

namespace display {

class WaylandKeyboard {
public:
    WaylandKeyboard();
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // A keymap in xkbcommon's text format; false (and the old one kept) when it is not one.
    bool SetKeymap(const std::string& text);
    // The keyboard came to one of the program's windows with these evdev keys held.
    InputEvent Enter(const std::vector<uint32_t>& keys);
    InputEvent Leave();
    // Appends the events of an evdev key pressed or released at `now` for `window` (two for
    // AltGr; none for a key with no virtual key).
    void Key(uint32_t key, bool down, uint64_t now, HWND window, std::vector<InputEvent>& events);
    void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // Repeats a second and the delay before the first, in ms; a rate of 0 repeats nothing.
    void SetRepeat(int32_t rate, int32_t delay);

    // When the held key repeats next, if one does.
    std::optional<uint64_t> NextRepeat() const;
    // Appends the repeat due at `now`, if one is; the next one comes a period later.
    void Repeat(uint64_t now, HWND window, std::vector<InputEvent>& events);

private:
    // One xkbcommon state, released with its owner.
    struct State {
        xkb_state* state = nullptr;
        State() = default;
        explicit State(xkb_keymap* keymap) : state(xkb_state_new(keymap)) {}
        State(State&& other) noexcept : state(other.state) { other.state = nullptr; }
        State& operator=(State&& other) noexcept;
        ~State();
    };

    void Translate(xkb_keycode_t keycode, bool down, HWND window, std::vector<InputEvent>& events) const;
    xkb_keysym_t FirstLevelKeysym(xkb_keycode_t keycode) const;
    UINT VirtualKey(xkb_keycode_t keycode) const;
    // What the key types with these modifiers held.
    TypedCharacter Character(xkb_keycode_t keycode, const ServerModifiers& held) const;
    ServerModifiers Server() const;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    State state_;       // as the compositor says
    State characters_;  // the same without Ctrl: what the layout types
    // The same without Ctrl, Alt and the third-level shift, and with only that shift: the
    // two keysyms of a key typed with Ctrl and Alt.
    State ownLevel_;
    State thirdLevel_;
    xkb_mod_mask_t control_ = 0;
    xkb_mod_mask_t alt_ = 0;
    xkb_mod_mask_t altGr_ = 0;
    int32_t rate_ = 25;
    int32_t delay_ = 600;
    std::optional<xkb_keycode_t> repeating_;  // the xkb keycode held and repeating
    uint64_t nextRepeat_ = 0;
};

}  // namespace display
