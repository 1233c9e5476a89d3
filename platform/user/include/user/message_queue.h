// The thread's message queue: posted messages, the quit flag and input, and the fetch that
// hands them out with paints and timers in Windows' order.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace user {

// Called at the start of every GetMessageA call with its number (the first call is 1).
using FetchObserver = std::function<void(uint64_t fetchNumber)>;
void SetFetchObserver(FetchObserver observer);
uint64_t FetchCount();

// Forgets queued messages and input of a destroyed window.
void DropMessagesOf(HWND window);
// Forgets everything queued, the quit flag, the fetch count and the observer (tests).
void ResetQueue();

}  // namespace user
