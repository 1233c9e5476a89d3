/*
 * Turns the calling thread's last error into a readable message, so ExitOnFailedStart must be
 * called straight after the failed call.
 */
#include "start_failure.h"

#include <stdio.h>

namespace {

const char* CauseOf(DWORD error) {
    switch (error) {
        case ERROR_RESOURCE_DATA_NOT_FOUND:
        case ERROR_RESOURCE_TYPE_NOT_FOUND:
        case ERROR_RESOURCE_NAME_NOT_FOUND:
        case ERROR_RESOURCE_LANG_NOT_FOUND: return "the dialog template is missing";
        case ERROR_CANNOT_FIND_WND_CLASS: return "the window class is not registered";
        case ERROR_DEVICE_NOT_AVAILABLE: return "no display is available";
        default: return "the system refused it";
    }
}

}  // namespace

void ExitOnFailedStart(const char* what) {
    // Read first, since later calls may overwrite it.
    DWORD error = GetLastError();
    fprintf(stderr, "starfield: cannot create %s: %s (error %lu)\n", what, CauseOf(error),
            (unsigned long)error);
    // ExitProcess bypasses the C runtime's normal exit, so buffered text is flushed here.
    fflush(stderr);
    ExitProcess(1);
}
