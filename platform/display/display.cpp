#include "display/display.h"

#include <cstdlib>
#include <cstring>

#include "kernel/process.h"

namespace display {
namespace {

bool headlessRequested = false;
bool openAttempted = false;
std::unique_ptr<Backend> openBackend;
// When the last present was made: its refresh is counted at the rate of the moment, so a
// change of rate moves the next slot at once.
std::optional<uint64_t> lastPresentTime;

uint64_t Rate() {
    // No backend or a reported rate of 0 counts as 60 Hz, which also keeps NextPresentTime from
    // dividing by zero.
    uint32_t rate = openBackend ? openBackend->RefreshRate() : 0;
    return rate ? rate : 60;
}

uint64_t RefreshAt(uint64_t now) { return now * Rate() / 1000; }

bool Chosen(const char* name) {
    const char* choice = std::getenv("STARFIELD_DISPLAY");
    return choice && std::strcmp(choice, name) == 0;
}

std::unique_ptr<Backend> OpenChosenBackend() {
    if (headlessRequested || Chosen("headless")) return OpenHeadlessBackend();
#ifdef __EMSCRIPTEN__
    return OpenWebBackend();
#else
    if (Chosen("x11")) return OpenX11Backend();
    if (Chosen("wayland") || (!std::getenv("STARFIELD_DISPLAY") && std::getenv("WAYLAND_DISPLAY")))
        return OpenWaylandBackend();
    return OpenX11Backend();
#endif
}

}  // namespace

void RequestHeadless(bool headless) { headlessRequested = headless; }

Backend* Open() {
    if (!openAttempted) {
        openAttempted = true;
        kernel::OpenClosedStandardDescriptors();
        openBackend = OpenChosenBackend();
        // The window goes away with the process, before standard I/O is flushed.
        if (openBackend) kernel::AtProcessExit([](UINT) { Close(); });
    }
    return openBackend.get();
}

Backend* Current() { return openBackend.get(); }

uint64_t Now() { return openBackend ? openBackend->Now() : 0; }

void Close() {
    openBackend.reset();
    openAttempted = false;
    ResetPacing();
}

bool PresentAllowed(uint64_t now) { return !lastPresentTime || RefreshAt(now) > RefreshAt(*lastPresentTime); }

void ResetPacing() { lastPresentTime.reset(); }

void NotePresented(uint64_t now) { lastPresentTime = now; }

uint64_t NextPresentTime() {
    if (!lastPresentTime) return openBackend ? openBackend->Now() : 0;
    uint64_t next = RefreshAt(*lastPresentTime) + 1;
    return (next * 1000 + Rate() - 1) / Rate();
}

}  // namespace display
