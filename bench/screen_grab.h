// Reading what an X screen shows, for the benchmark tools that look at programs' windows.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct Area {
    int x, y, width, height;
};

// A window that goes away or is not shown yet makes reads fail, never the tool.
int IgnoreErrors(Display*, XErrorEvent*);

// The area's pixels as 0x00RRGGBB, row by row, or nothing when it cannot be read.
std::vector<uint32_t> Grab(Display* display, const Area& a);
