#include "display/display.h"

#include <cstdlib>
#include <cstring>

namespace display {
namespace {

bool headlessRequested = false;
bool openAttempted = false;
std::unique_ptr<Backend> openBackend;

}  // namespace

void RequestHeadless() { headlessRequested = true; }

bool HeadlessRequested() {
    const char* choice = std::getenv("STARFIELD_DISPLAY");
    return headlessRequested || (choice && std::strcmp(choice, "headless") == 0);
}

Backend* Open() {
    if (!openAttempted) {
        openAttempted = true;
        openBackend = HeadlessRequested() ? OpenHeadlessBackend() : OpenSdlBackend();
    }
    return openBackend.get();
}

Backend* Current() { return openBackend.get(); }

void Close() {
    openBackend.reset();
    openAttempted = false;
}

}  // namespace display
