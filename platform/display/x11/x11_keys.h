// X11 keys: the X server's own key, focus and keymap events turned into input events, so
// the key state follows the server's and not the toolkit's (which drops some releases
// and makes up transitions at focus changes). Virtual keys and characters come from the
// active layout, the group the event's state names (the numpad's keys by NumLock), places
// from the keycode (evdev numbering, as Xorg and Xvfb use). A change of layout while
// running (setxkbmap, a group switch) is read again from the server's XKB notifications.
#pragma once
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "display/display.h"

namespace display {

class X11Keys {
public:
    explicit X11Keys(Display* display);

    // The input events of a KeyPress or KeyRelease for `window` (two for AltGr; none for a
    // key with no virtual key).
    void KeyEvents(const XKeyEvent& event, HWND window, std::vector<InputEvent>& events) const;
    // The keys held and Caps Lock at a KeymapNotify (sent right after the focus comes in).
    InputEvent FocusGained(const XKeymapEvent& event) const;
    // Takes a keymap or layout change (MappingNotify, the XKB map and keyboard
    // notifications); false for any other event.
    bool TakeLayoutChange(XEvent& event);

private:
    void ReadLayout();
    unsigned long Keysym(unsigned int keycode, unsigned int state) const;
    unsigned long FirstLevelKeysym(unsigned int keycode, unsigned int state, unsigned int* group) const;
    UINT VirtualKey(unsigned int keycode, unsigned int state) const;

    Display* display_;
    int xkbEventBase_ = -1;            // -1: the server has no XKB
    unsigned int altMask_ = Mod1Mask;  // the modifier bits Alt, Win and AltGr are on
    unsigned int winMask_ = Mod4Mask;
    unsigned int altGrMask_ = Mod5Mask;
    std::vector<std::string> groupNames_;  // the layout of each group
};

}  // namespace display
