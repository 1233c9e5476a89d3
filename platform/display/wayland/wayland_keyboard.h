// Wayland keys: the compositor's keymap, key, modifier, focus and repeat events turned into
// input events through xkbcommon. Virtual keys and places come from the keymap's keysyms and
// the evdev keycodes; the server's modifiers from the compositor's modifiers event, so the
// key state follows the compositor's and not the keys seen. Wayland sends no repeats: the
// keyboard keeps the compositor's repeat rate and delay itself, on the caller's clock.
#pragma once
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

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
    // An evdev key pressed or released at `now`; none for a key with no virtual key.
    std::optional<InputEvent> Key(uint32_t key, bool down, uint64_t now);
    void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // Repeats a second and the delay before the first, in ms; a rate of 0 repeats nothing.
    void SetRepeat(int32_t rate, int32_t delay);

    // When the held key repeats next, if one does.
    std::optional<uint64_t> NextRepeat() const;
    // The repeat due at `now`, if one is; the next one comes a period later.
    std::optional<InputEvent> Repeat(uint64_t now);

private:
    std::optional<InputEvent> Translate(uint32_t keycode, bool down) const;
    ServerModifiers Server() const;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;       // as the compositor says
    xkb_state* characters_ = nullptr;  // the same without Control: what the layout types
    xkb_mod_index_t control_ = XKB_MOD_INVALID;
    int32_t rate_ = 25;
    int32_t delay_ = 600;
    std::optional<uint32_t> repeating_;  // the xkb keycode held and repeating
    uint64_t nextRepeat_ = 0;
};

}  // namespace display
