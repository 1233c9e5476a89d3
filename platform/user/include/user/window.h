// Windows: one record per HWND in a checked table, so a stale handle finds nothing. Code
// that calls a window procedure looks its window up again afterwards, since the procedure
// may have destroyed it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "gdi/surface.h"

namespace user {

struct WindowClass;

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    RECT windowRect{};     // screen coordinates, frame included
    POINT clientOrigin{};  // screen position of the client area's top-left corner
    gdi::Surface client;   // the client area's pixels

    gdi::Region update;         // client coordinates
    bool erasePending = false;  // WM_ERASEBKGND still to be sent for the update region
    bool eraseRefused = false;  // it was sent and not handled: BeginPaint reports fErase
    bool visible = false;
    bool everShown = false;
    bool destroying = false;
    bool hasFocus = false;
    RECT unpresented{};      // client pixels drawn since the last present (empty: none)
    uint64_t presented = 0;  // the client's content name at the last present

    HICON smallIcon = nullptr;
    HICON bigIcon = nullptr;
    HFONT dialogFont = nullptr;       // created for a DS_SETFONT template, deleted with the window
    std::vector<uint8_t> extraBytes;  // cbWndExtra; dialogs keep their DWLP_ values here
    LONG_PTR userData = 0;

    std::vector<HDC> dcs;  // from GetDC and BeginPaint, deleted with the window
    uint64_t paintCount = 0;
};

// The live window of a handle, or nullptr (stale, NULL or foreign handle).
Window* LookUpWindow(HWND window);
// As LookUpWindow, leaving ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* LookUpWindowOrFail(HWND window);

// Top-level windows in creation order: a copy, for walks that may create or destroy windows.
std::vector<HWND> AllWindows();
// The same list itself, for walks that create and destroy none (one at every fetch).
const std::vector<HWND>& WindowsInCreationOrder();
// The window that receives keyboard input: the last shown one still visible.
HWND ActiveWindow();
// The display gave the window the keyboard focus (nullptr: back to the window it was taken
// from): it becomes the active window, with the messages Windows sends at activation (none
// when it already is).
void TakeDisplayFocus(HWND window);
// The display gave the focus to another program: the program has no active window now.
void LoseDisplayFocus(HWND window);

struct WindowParams {
    const WindowClass* windowClass = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    RECT windowRect{};
    POINT clientOrigin{};
    SIZE clientSize{};
    HFONT dialogFont = nullptr;
    LPVOID createParam = nullptr;
};

// Creates the window and sends WM_NCCREATE and WM_CREATE. Null when the display cannot
// hold it or the procedure refuses creation (the window is then destroyed again).
HWND CreateWindowFromParams(const WindowParams& params);

// The window rectangle around a client area of this size for these styles.
RECT FrameAroundClient(POINT clientOrigin, SIZE clientSize, DWORD style);

// Adds a rectangle of client pixels drawn (or about to be) to what the next present shows.
void MarkDrawn(HWND window, const RECT& rect);
// Presents what every visible window drew once a refresh has begun since the last present;
// false when something drawn still waits for the next refresh.
bool PresentDueWindows();

}  // namespace user
