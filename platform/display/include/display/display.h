// The display: where top-level windows appear and where keyboard and close requests come
// from. One interface; its backends: x11/ and wayland/ (a real window of that server),
// headless_display.cpp (memory and a virtual clock), and in the web build web_display.cpp
// (a canvas). The window system talks only to this interface and opens the backend when it
// creates its first window.
#pragma once
#include <windows.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace display {

// A window icon as the display shows it: 0xAARRGGBB, rows top to bottom.
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    // Alpha is 0 or 255, except in 32-bit images that carry their own alpha channel.
    std::vector<uint32_t> argb;
};

// What the display server says is held or locked at a moment.
struct ServerModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool win = false;
    bool capsLockOn = false;
};

// One key transition, close request or change of keyboard focus, as the backend saw it.
// The window system keeps the key state itself from these; the backend's own idea of the
// keys held is taken when a window gains the focus, and the server's modifiers at each key
// where the backend knows them, so a transition the toolkit lost never leaves a key held.
struct InputEvent {
    enum class Kind { Key, Close, FocusGained, FocusLost };
    Kind kind = Kind::Key;
    HWND window = nullptr;  // nullptr: the active window
    // Shift, Ctrl and Alt by side (VK_LSHIFT ... VK_RMENU); their generic codes mean the left.
    UINT virtualKey = 0;
    // The key's place: its set-1 scan code and extended flag; 0 when the backend cannot tell,
    // and the virtual key's usual place is taken.
    BYTE scanCode = 0;
    bool extended = false;
    bool down = true;
    bool repeat = false;  // auto-repeat of a key already held down
    // Key: the server's modifiers just before this transition, when the backend learns them.
    std::optional<ServerModifiers> server;
    // Key, down: what the active layout types with this key in the server's state, Ctrl
    // aside, as a Unicode character (0: nothing); with `dead`, the key is a dead key and
    // `character` is its spacing form. With Ctrl and Alt both held (AltGr among them) it is
    // the layout's third level, 0 where the key has none (CharacterOfThirdLevel).
    char32_t character = 0;
    bool dead = false;
    // FocusGained: the virtual keys held and whether Caps Lock is on at that moment.
    std::bitset<256> held;
    bool capsLockOn = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The screen's usable area (without panels), in screen coordinates.
    virtual RECT WorkArea() const = 0;
    // Milliseconds since the backend opened; the clock of timers and message times.
    virtual uint64_t Now() const = 0;

    // A top-level window with a client area of the given size whose top-left corner is at
    // clientOrigin on the screen, inside `frame` as the window system counts it. A backend
    // whose frames differ may place its window so its own frame takes that frame's place.
    // It starts hidden.
    virtual bool AddWindow(HWND window, int32_t width, int32_t height, POINT clientOrigin,
                           const RECT& frame) = 0;
    virtual void RemoveWindow(HWND window) = 0;
    virtual void ShowWindow(HWND window, bool visible) = 0;
    virtual void SetTitle(HWND window, const std::string& title) = 0;
    virtual void SetIcon(HWND window, const IconImage* image) = 0;

    // Refreshes of the screen per second.
    virtual uint32_t RefreshRate() const = 0;
    // Puts the changed rectangle of the client pixels on the screen without waiting for
    // anything; callers pace it (PresentAllowed). `client` stays valid until RemoveWindow,
    // so the backend may show the whole picture again on its own (uncovered, restored).
    // Nothing reaches the screen while the window is minimised or hidden. `picture` numbers
    // the window's pictures (its paints so far), so a display can tell which one it shows.
    virtual void Present(HWND window, const gdi::Surface& client, const RECT& changed, uint64_t picture) = 0;

    // Appends what arrived since the last call; never waits for input. (In a browser it also
    // gives the page its turn, once per animation frame.)
    virtual void Poll(std::vector<InputEvent>& events) = 0;
    // Blocks until input may be there or the clock reaches `until` (no limit when empty).
    virtual void Wait(std::optional<uint64_t> until) = 0;
};

// Makes the next Open() choose the headless backend (STARFIELD_DISPLAY=headless does too),
// or, with false, takes that request back. Otherwise STARFIELD_DISPLAY=x11 or wayland
// chooses the window system; without it, Wayland where WAYLAND_DISPLAY is set, else X11.
void RequestHeadless(bool headless = true);

// The open backend, opening it on the first call; nullptr when no display can be opened.
Backend* Open();
// The open backend or nullptr; never opens one.
Backend* Current();
// Closes the open backend (at process exit).
void Close();

// Pacing of presents, one for all windows: at most one per refresh of the open backend.
// Refresh k begins at ceil(k * 1000 / rate) ms.
bool PresentAllowed(uint64_t now);
void NotePresented(uint64_t now);
// When the refresh after the last present begins (now when there was none).
uint64_t NextPresentTime();
// Forgets the last present (the headless clock starts again).
void ResetPacing();

// The clock of timers and message times: the open backend's, 0 before one is open.
uint64_t Now();

// nullptr when that window system cannot be reached.
std::unique_ptr<Backend> OpenX11Backend();
std::unique_ptr<Backend> OpenWaylandBackend();
std::unique_ptr<Backend> OpenHeadlessBackend();
// The web build's backend (web_display.cpp): a canvas in the page.
std::unique_ptr<Backend> OpenWebBackend();

}  // namespace display
