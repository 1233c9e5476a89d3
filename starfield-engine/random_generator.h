// The star field's only source of randomness: a fixed-sequence generator with one
// process-wide state that starts at 0, so every run draws the same numbers.
#pragma once
#include <windows.h>

extern DWORD RandomState;

// Advances RandomState once and returns the new state modulo bound (bound > 0).
DWORD NextRandom(DWORD bound);
