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

// Opens standard input, output and error on /dev/null where the process was started with
// one closed. Called as the process becomes a window-system client: a closed one would
// take the display connection's descriptor, and a library's warning would be written into
// it. Windows starts such a program with no standard handles to lose; console tools on
// the runtime are left to see a closed output as closed.
void OpenClosedStandardDescriptors();

// Joins arguments into one command line the way Windows' parser reads it back:
// arguments with blanks or quotes, and empty ones, are quoted; backslashes before a quote
// are doubled.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

}  // namespace kernel
