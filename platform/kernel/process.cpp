// GetCommandLineA, GetCurrentProcess and ExitProcess, and the standard descriptors of a
// window-system client.
#include "kernel/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kernel {
namespace {

std::vector<ExitHandler>& ExitHandlers() {
    static std::vector<ExitHandler> handlers;
    return handlers;
}

std::vector<std::string> ProcessArguments() {
#ifdef __EMSCRIPTEN__
    // A page starts its program with no arguments, and a page that draws no text has no file
    // system to read them from.
    return {};
#else
    // Read with stdio: iostreams would bring their locales into every program.
    std::string all;
    if (std::FILE* file = std::fopen("/proc/self/cmdline", "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) all.append(chunk, got);
        std::fclose(file);
    }
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
#endif
}

}  // namespace

void AtProcessExit(ExitHandler handler) { ExitHandlers().push_back(handler); }

void OpenClosedStandardDescriptors() {
#ifdef __EMSCRIPTEN__
    // A page's program writes its standard output and error to the page: never closed.
#else
    // Opening takes the lowest free number, which is the one just found closed.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1)
            open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
#endif
}

std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes count as escapes only in front of a quote.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

}  // namespace kernel

extern "C" {

LPSTR WINAPI GetCommandLineA(void) {
    static std::string line = kernel::CommandLineFromArguments(kernel::ProcessArguments());
    return line.data();
}

HANDLE WINAPI GetCurrentProcess(void) { return HANDLE(intptr_t(-1)); }

void WINAPI ExitProcess(UINT exitCode) {
    auto& handlers = kernel::ExitHandlers();
    // Taken off the list before it runs, so a handler that exits again does not loop.
    while (!handlers.empty()) {
        kernel::ExitHandler handler = handlers.back();
        handlers.pop_back();
        handler(exitCode);
    }
    std::fflush(nullptr);
    std::exit(int(exitCode));
}

}  // extern "C"
