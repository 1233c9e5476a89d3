// Temporary files that a run ended by a signal must not leave behind: SIGTERM, SIGINT,
// SIGHUP, or SIGXFSZ at the file-size limit. Their handler removes each file still pending and
// the signal then ends the run as it would have; a signal the caller ignores stays ignored.
// The Windows build has no such signals and only makes the files.
#pragma once
#include <signal.h>

#include <string>

// Holds those signals back while it lives, so that making, renaming or removing a file and
// remembering or forgetting it happen as one step.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

#ifndef _WIN32
private:
    sigset_t saved_;  // the mask it restores
#endif
};

// mkstemp(pattern), and the file is pending until forgotten; -1 with errno when it cannot be made.
int CreatePendingFile(std::string& pattern);
// The file has been renamed or removed: call it while EndingSignalsHeld, with that step.
void ForgetPendingFile(const std::string& path);
