// Keyboard input: key transitions from the display become key messages with the
// Windows' lParam bits, the thread's key state follows the messages taken (and the
// backend's keys held when the focus comes back), and TranslateMessage turns key-downs
// into characters with the US layout.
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
// Releases every key (tests).
void ResetKeyState();

}  // namespace user
