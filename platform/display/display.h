// The display: where top-level windows appear and where keyboard and close requests come
// from. One interface, two backends (sdl_display.cpp: a real window; headless_display.cpp:
// memory and a virtual clock); the window system talks only to this interface and opens
// the backend when it creates its first window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "user/icon_resource.h"

namespace display {

// One key transition or close request, as the backend saw it.
struct InputEvent {
    enum class Kind { Key, Close };
    Kind kind = Kind::Key;
    HWND window = nullptr;  // nullptr: the active window
    UINT virtualKey = 0;
    bool down = true;
    bool repeat = false;  // auto-repeat of a key already held down
    // Modifier state at the moment of the transition.
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool capsLock = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The screen's usable area (without panels), in screen coordinates.
    virtual RECT WorkArea() const = 0;
    // Milliseconds since the backend opened; the clock of timers and message times.
    virtual uint64_t Now() const = 0;

    // A top-level window with a client area of the given size whose top-left corner is at
    // clientOrigin on the screen. It starts hidden.
    virtual bool AddWindow(HWND window, int32_t width, int32_t height, POINT clientOrigin) = 0;
    virtual void RemoveWindow(HWND window) = 0;
    virtual void ShowWindow(HWND window, bool visible) = 0;
    virtual void SetTitle(HWND window, const std::string& title) = 0;
    virtual void SetIcon(HWND window, const user::IconImage* image) = 0;

    // Puts the client pixels on the screen, paced at the refresh: the call returns once
    // the frame is shown, so callers present at most once per refresh.
    virtual void Present(HWND window, const gdi::Surface& client) = 0;

    // Appends what arrived since the last call; never blocks.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
    // Blocks until input may be there or the clock reaches `until` (no limit when empty).
    virtual void Wait(std::optional<uint64_t> until) = 0;
};

// Makes the next Open() choose the headless backend (STARFIELD_DISPLAY=headless does too),
// or, with false, takes that request back.
void RequestHeadless(bool headless = true);

// The open backend, opening it on the first call; nullptr when no display can be opened.
Backend* Open();
// The open backend or nullptr; never opens one.
Backend* Current();
// Closes the open backend (at process exit).
void Close();

std::unique_ptr<Backend> OpenSdlBackend();
std::unique_ptr<Backend> OpenHeadlessBackend();
// The web build's backend (web_display.cpp): a canvas in the page.
std::unique_ptr<Backend> OpenWebBackend();

}  // namespace display
