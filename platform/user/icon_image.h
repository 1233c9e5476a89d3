// The two icon formats inside a module's resources: an icon group (a directory of the
// images of one icon, by size and colour depth) and one icon image (a device-independent
// bitmap with doubled height: colour rows, then the transparency mask). Both readers check
// every size against the bytes they are given and reject what does not fit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "icon_resource.h"

namespace user {

struct IconGroupEntry {
    int width = 0, height = 0;  // 256 where the directory stores 0
    uint8_t colorCount = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t bytesInRes = 0;
    uint16_t id = 0;  // the RT_ICON resource that holds the image
};

// nullopt for a wrong header (reserved 0, type 1), no entries, or entries past the end.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(const uint8_t* bytes, size_t size);

// The entry to show at size × size pixels: an exact size if there is one, else the nearest
// (the larger on a tie), and among those the most colours. The group must not be empty.
size_t PickIconEntry(const std::vector<IconGroupEntry>& entries, int size);

// Decodes an uncompressed image of 1, 4 or 8 bits per pixel (colour table), 24 or 32 bits.
// Pixels under a set mask bit become 0 (transparent); 32-bit images keep their own alpha
// unless it is all zero, in which case the mask decides. nullopt for anything malformed or
// not supported (compressed or PNG images, a pixel naming a colour the table lacks).
std::optional<IconImage> DecodeIconImage(const uint8_t* bytes, size_t size);

}  // namespace user
