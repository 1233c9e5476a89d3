// What a window manager sends to a window: the ICCCM WM_DELETE_WINDOW request when the user
// clicks its close button, and the _NET_WM_PING that asks whether the program still answers.
// Their own file, as Xlib's macros clash with test headers.
#pragma once
#include <chrono>
#include <string>

bool SendCloseRequest(const std::string& display, unsigned long window);
// Pings the window as a window manager does; true when the answer reaches the root window
// within `limit`.
bool AnswersPing(const std::string& display, unsigned long window, std::chrono::milliseconds limit);
