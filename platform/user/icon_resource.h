// Icons: LoadIconA's handles and the images behind them. An icon group resource names its
// images by id; the runtime picks the one for the requested size and decodes it to 32-bit
// ARGB with the transparency mask applied.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace user {

struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top to bottom; alpha 0 or 255
};

// The image of a live icon handle, or nullptr for a stale or foreign handle.
const IconImage* FindIcon(HICON icon);

}  // namespace user
