// The icon-image decoder on arbitrary bytes: an image with one pixel per point, or nothing.
#include <cstddef>
#include <cstdint>

#include "icon_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = user::DecodeIconImage(data, size);
    if (image && image->argb.size() != size_t(image->width) * size_t(image->height)) __builtin_trap();
    return 0;
}
