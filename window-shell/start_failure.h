// A start that cannot make its main window ends with one line on standard error and exit
// code 1, instead of waiting for messages that never come.
#pragma once
#include <windows.h>

[[noreturn]] void ExitOnFailedStart(const char* what);
