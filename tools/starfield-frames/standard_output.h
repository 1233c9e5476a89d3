// Checked writes to standard output: a line that cannot be delivered, or a final flush that
// fails, is a fault the tool reports instead of ending as if the hashes had arrived.
#pragma once
#include <string>

// False when the process was started with standard output closed. Checked before any file
// is opened, since such a file would take the free descriptor and receive the hashes.
bool StandardOutputIsOpen();
// Each returns "" on success, else "cannot write standard output: reason".
std::string WriteStandardOutput(const std::string& text);
std::string FlushStandardOutput();
