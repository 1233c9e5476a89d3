// X11 keys: the X server's own key, focus and keymap events turned into input events, so
// the key state follows the server's and not the toolkit's (which drops some releases
// and makes up transitions at focus changes). Virtual keys come from the keysym (the
// numpad's by NumLock), places from the keycode (evdev numbering, as Xorg and Xvfb use).
#pragma once
#include <X11/Xlib.h>

#include <optional>

#include "display/display.h"

namespace display {

class X11Keys {
public:
    explicit X11Keys(Display* display);

    // The key transition of a KeyPress or KeyRelease; none for a key with no virtual key.
    std::optional<InputEvent> KeyEvent(const XKeyEvent& event) const;
    // The keys held and Caps Lock at a KeymapNotify (sent right after the focus comes in).
    InputEvent FocusGained(const XKeymapEvent& event) const;

private:
    Display* display_;
    unsigned int altMask_ = Mod1Mask;  // the modifier bits Alt and Win are on
    unsigned int winMask_ = Mod4Mask;
};

}  // namespace display
