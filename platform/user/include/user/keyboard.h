// Keyboard input: key transitions from the display become key messages with the
// Windows' lParam bits, the thread's key state follows the messages taken (and the
// backend's keys held when the focus comes back), and TranslateMessage turns key-downs
// into characters: the layout's for the keys the display gave, with Windows' Ctrl, Alt and
// dead-key rules, in the ANSI code page; the US layout's for key messages made otherwise.
#pragma once
#include <windows.h>

#include "display/display.h"

namespace user {

// The message an input event becomes (hwnd, message, wParam, lParam); false when its
// window is gone. Pure: the key state changes only when the message is taken.
bool MessageFromInput(const display::InputEvent& event, MSG* msg);
void NoteInputTaken(const display::InputEvent& event);
// Takes the key state a focus change brings; false for any other event.
bool ApplyFocusChange(const display::InputEvent& event);
// Whether a key is held as the key messages taken so far say; Shift, Ctrl and Alt by
// either side for their generic codes.
bool KeyHeld(UINT virtualKey);
// Releases every key and forgets a waiting dead key (tests).
void ResetKeyState();

}  // namespace user
