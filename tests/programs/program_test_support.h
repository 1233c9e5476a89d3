// What the program tests share: the main window made as the hosts make it (for tests that
// call a procedure directly), the client pixels in the frame tool's hash format, the frame
// tool's own hashes, and a few ways of looking at a window's pixels.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace programtest {

// The start values and the DLGCLASS class as the modeless host sets them, then the window
// from the template MyDialog. Its initialisation handler has run; nothing has painted yet.
HWND CreateModelessMainWindow(WNDPROC procedure);
// The start values as the modal host sets them, then a window from template 101 with the
// given dialog procedure; the test drives it instead of a modal loop.
HWND CreateModalMainWindow(DLGPROC procedure);

// SHA-256 of the client pixels as R, G, B bytes, rows top to bottom: the frame tool's format.
std::string ClientHash(HWND window);

// One key handed to the frame tool: applied before frame `frame` is rendered.
struct ToolKey {
    int frame;
    const char* name;  // PRIOR, NEXT or T
};
// The frame tool's hash of each frame, first frame first; empty when the tool fails.
std::vector<std::string> ToolFrameHashes(int width, int height, int frames, unsigned speed,
                                         const std::vector<ToolKey>& keys = {});

size_t CountPixels(HWND window, const std::function<bool(COLORREF)>& matches);
size_t CountPixels(HWND window, const RECT& area, const std::function<bool(COLORREF)>& matches);
inline bool IsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

// Runs the program (its ProgramEntry) once per ending, Esc, the close button and Alt+F4, each
// at the start of fetch `at`, and expects each run to end there with exit code 0 and
// nothing on standard error.
void ExpectEveryEndingExitsWithZero(uint64_t at);

// Runs the program (its ProgramEntry) with Page Up held from fetch `at`: one key-down, then
// `repeats` auto-repeated key-downs a fetch apart, then the key-up. Returns the speed the
// program has some fetches later, or -1 when the run did not get there.
int SpeedAfterHeldPageUp(uint64_t at, int repeats);

// Fills the client area through a DC of the window, to mark what a later copy covers.
void FillClient(HWND window, COLORREF colour);

}  // namespace programtest
