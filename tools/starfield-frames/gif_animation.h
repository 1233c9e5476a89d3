// An animated GIF of the tool's frames, written through giflib as the frames come: one global
// colour map of the 256 greys (star frames hold nothing else), every frame a whole image with
// the same delay, looping forever through the NETSCAPE2.0 application extension.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"

struct GifFileType;

struct GifAnimation {
    std::string path;
    OutputFile output;
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;
    int delayHundredths = 0;
    int writeErrno = 0;  // the reason of the first failed write, for the fault line
    std::vector<uint8_t> row;
};

// Each returns "" on success, else one line naming what could not be written and why.
std::string OpenGifAnimation(GifAnimation& animation, const std::string& path, int width, int height,
                             int delayMs);
// R, G, B rows, top to bottom; a pixel that is not grey is refused.
std::string AddGifFrame(GifAnimation& animation, const std::vector<uint8_t>& rgb);
// Ends the file and, with keep, puts it in place of the old one; without (after a fault of
// the run) leaves the old file as it was. Also releases a GIF left open after a fault.
std::string CloseGifAnimation(GifAnimation& animation, bool keep);
