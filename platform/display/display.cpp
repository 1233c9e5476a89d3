#include "display/display.h"

#include <cstdlib>
#include <cstring>

#include "kernel/process.h"

namespace display {
namespace {

bool headlessRequested = false;
bool openAttempted = false;
std::unique_ptr<Backend> openBackend;

bool HeadlessRequested() {
    const char* choice = std::getenv("STARFIELD_DISPLAY");
    return headlessRequested || (choice && std::strcmp(choice, "headless") == 0);
}

}  // namespace

void RequestHeadless(bool headless) { headlessRequested = headless; }

Backend* Open() {
    if (!openAttempted) {
        openAttempted = true;
        #ifdef __EMSCRIPTEN__
        openBackend = HeadlessRequested() ? OpenHeadlessBackend() : OpenWebBackend();
#else
        openBackend = HeadlessRequested() ? OpenHeadlessBackend() : OpenSdlBackend();
#endif
        // The window goes away with the process, before standard I/O is flushed.
        if (openBackend) kernel::AtProcessExit([](UINT) { Close(); });
    }
    return openBackend.get();
}

Backend* Current() { return openBackend.get(); }

void Close() {
    openBackend.reset();
    openAttempted = false;
}

}  // namespace display
