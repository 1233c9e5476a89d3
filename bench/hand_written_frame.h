// A star frame written by hand: the engine's own step for every star, and the pixels of its dot
// or streak stored straight into a frame buffer that memset clears and memcpy copies to a window
// buffer. It draws the pixels the runtime's RenderStarFrame draws, with none of the GDI's
// objects, handles or checks: the floor the benchmarks set the project's frame beside.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HandWrittenFrame {
    int width;
    int height;
    std::vector<uint32_t> frame;   // 0x00RRGGBB, rows top to bottom
    std::vector<uint32_t> window;  // what the frame is copied to
};

HandWrittenFrame CreateHandWrittenFrame(int width, int height);
// One frame of the current pool, settings and geometry, as RenderStarFrame steps and draws it.
void RenderHandWrittenFrame(HandWrittenFrame& frame);

// Renders `frames` frames at width × height from a program's start both ways, in lockstep from
// the same pool, generator and settings (dots from a third of the way on, speed 10 from two
// thirds), and compares the stars and every pixel after each frame. Empty when all agree,
// else where they first differ. Leaves the engine's process-wide state as a program's start.
std::string FirstDifferenceFromTheRuntime(int width, int height, int frames);
