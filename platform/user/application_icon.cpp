// The runtime's application icon, Windows' stand-in for a program without one: a small
// window, grey frame, blue caption bar and white client area, drawn at any size.
#include "icon_resource.h"

#include <algorithm>

namespace user {

IconImage DrawApplicationIcon(int size) {
    constexpr uint32_t kClear = 0, kBorder = 0xFF000000, kFrame = 0xFFC0C0C0, kCaption = 0xFF000080,
                       kClient = 0xFFFFFFFF;
    IconImage image;
    size = std::max(size, 1);
    image.width = image.height = size;
    image.argb.assign(size_t(size) * size, kClear);
    const int margin = size / 16, last = size - 1 - margin;
    const int captionBottom = margin + std::max(2, size / 5);
    for (int y = margin; y <= last; ++y)
        for (int x = margin; x <= last; ++x) {
            uint32_t colour = kClient;
            if (x == margin || y == margin || x == last || y == last)
                colour = kBorder;
            else if (y <= captionBottom)
                colour = kCaption;
            else if (x == margin + 1 || x == last - 1 || y == last - 1)
                colour = kFrame;
            image.argb[size_t(y) * size + x] = colour;
        }
    return image;
}

}  // namespace user
