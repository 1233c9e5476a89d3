// The process: its command line as Windows presents it (one string), and its end.
// ExitProcess runs the handlers that other parts of the runtime register here (the display
// closes its window this way), flushes standard I/O and ends the process with the code.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace kernel {

using ExitHandler = void (*)(UINT exitCode);

// Handlers run at ExitProcess, the most recently registered first, each once.
void AtProcessExit(ExitHandler handler);

// Joins arguments into one command line the way Windows' parser reads it back:
// arguments with blanks or quotes, and empty ones, are quoted; backslashes before a quote
// are doubled.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

}  // namespace kernel
