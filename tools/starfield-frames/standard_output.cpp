#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string Fault(int reason) {
#ifdef _WIN32
    // The C library turns a pipe whose reader has gone into EINVAL; the system still
    // says which (Windows: ERROR_NO_DATA, Wine: ERROR_PIPE_NOT_CONNECTED).
    DWORD system = GetLastError();
    if (reason == EINVAL &&
        (system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED || system == ERROR_BROKEN_PIPE))
        reason = EPIPE;
#endif
    return std::string("cannot write standard output: ") + std::strerror(reason);
}

}  // namespace

bool StandardOutputIsOpen() {
#ifdef _WIN32
    return _get_osfhandle(1) != -1;
#else
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
#endif
}

std::string WriteStandardOutput(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return Fault(errno);
    return "";
}

std::string FlushStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fault(errno);
    return "";
}
