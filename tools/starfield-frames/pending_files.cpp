#include "pending_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32

EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() {}
int CreatePendingFile(std::string& pattern) { return mkstemp(pattern.data()); }
void ForgetPendingFile(const std::string&) {}

#else

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};

// The tool has a GIF and one PPM image open at most. The handler reads only this fixed
// memory, and calls only unlink and raise.
constexpr size_t kMostPending = 4;
char pending[kMostPending][PATH_MAX];  // "" where free

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

void RemovePendingFiles(int signal) {
    for (const char* path : pending)
        if (path[0]) unlink(path);
    // SA_RESETHAND put the default action back: the signal ends the run once this returns.
    raise(signal);
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : kEndingSignals) {
        struct sigaction old;
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = RemovePendingFiles;
        action.sa_mask = EndingSignals();
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int CreatePendingFile(std::string& pattern) {
    EndingSignalsHeld held;
    InstallHandlers();
    char* slot = nullptr;
    for (char* path : pending)
        if (!path[0]) slot = path;
    if (!slot) {
        errno = EMFILE;
        return -1;
    }
    if (pattern.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int descriptor = mkstemp(pattern.data());
    if (descriptor != -1) std::memcpy(slot, pattern.c_str(), pattern.size() + 1);
    return descriptor;
}

void ForgetPendingFile(const std::string& path) {
    for (char* slot : pending)
        if (path == slot) slot[0] = '\0';
}

#endif
