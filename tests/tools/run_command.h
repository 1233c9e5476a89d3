// Runs a shell command line to its end and hands back its exit code, standard output and
// standard error, for the tests that drive the frame tool as a program.
#pragma once
#include <string>
#include <vector>

struct CommandResult {
    int exitCode;  // -1 when the command did not exit normally
    std::string out;
    std::string err;
};

CommandResult RunCommand(const std::string& commandLine);

// Wraps a string in single quotes for the shell.
std::string ShellQuote(const std::string& text);

// A fresh directory under the system's temporary directory.
std::string MakeTemporaryDirectory();

std::string ReadFile(const std::string& path);

// The lines of a command's output, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
