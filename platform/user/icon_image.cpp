/*
 * Turns raw icon resource bytes into pixels in three steps: ParseIconGroup lists the images of a
 * group, PickIconEntry chooses one for a size, and DecodeIconImage decodes the bytes of the chosen
 * image, which the caller fetches by the entry's id. The functions share no state. Both readers
 * check the sizes first and only then index into the bytes.
 */
#include "icon_image.h"

#include <cstdlib>

namespace user {
namespace {

// Assembles little-endian values byte by byte, so p needs no alignment; the caller must have
// checked the length.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return uint32_t(Word(p)) | uint32_t(Word(p + 2)) << 16; }

// Up to 65535 planes of 65535 bits each, so the product needs all 32 unsigned bits.
uint32_t DepthOf(const IconGroupEntry& e) {
    // A plane count of 0 is taken as 1.
    if (e.bitCount != 0) return uint32_t(e.bitCount) * (e.planes ? e.planes : 1u);
    if (e.colorCount == 0) return 8;  // 256 colours or more
    // Smallest depth that can number the colours: 16 give 4 bits, 17 give 5.
    uint32_t bits = 0;
    while ((1 << bits) < e.colorCount) ++bits;
    return bits;
}

}  // namespace

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(const uint8_t* bytes, size_t size) {
    constexpr size_t kHeader = 6, kEntry = 14;
    if (bytes == nullptr || size < kHeader) return std::nullopt;
    uint16_t reserved = Word(bytes), type = Word(bytes + 2), count = Word(bytes + 4);
    // Dividing the remaining bytes keeps the check free of overflow: three entries need at least
    // 42 bytes after the header.
    if (reserved != 0 || type != 1 || count == 0 || (size - kHeader) / kEntry < count) return std::nullopt;
    std::vector<IconGroupEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + kHeader + i * kEntry;
        IconGroupEntry& e = entries[i];
        e.width = p[0] ? p[0] : 256;
        e.height = p[1] ? p[1] : 256;
        e.colorCount = p[2];
        e.planes = Word(p + 4);
        e.bitCount = Word(p + 6);
        e.bytesInRes = Dword(p + 8);
        e.id = Word(p + 12);
    }
    return entries;
}

// Compares by distance, then area, then depth. For size 32, entries of 16 × 16 and 48 × 48 are
// both at distance 32, so the larger wins. The comparisons are strict, so the earlier of two equal
// entries stays.
size_t PickIconEntry(const std::vector<IconGroupEntry>& entries, int size) {
    size_t best = 0;
    auto distance = [size](const IconGroupEntry& e) {
        return std::abs(e.width - size) + std::abs(e.height - size);
    };
    for (size_t i = 1; i < entries.size(); ++i) {
        const IconGroupEntry &e = entries[i], &b = entries[best];
        if (distance(e) != distance(b)) {
            if (distance(e) < distance(b)) best = i;
        } else if (e.width * e.height != b.width * b.height) {
            if (e.width * e.height > b.width * b.height) best = i;
        } else if (DepthOf(e) > DepthOf(b)) {
            best = i;
        }
    }
    return best;
}

std::optional<IconImage> DecodeIconImage(const uint8_t* bytes, size_t size) {
    constexpr size_t kInfoHeader = 40;
    constexpr uint32_t kMaxSide = 256;
    if (bytes == nullptr || size < kInfoHeader) return std::nullopt;
    uint32_t headerSize = Dword(bytes);
    int32_t width = int32_t(Dword(bytes + 4)), doubledHeight = int32_t(Dword(bytes + 8));
    uint16_t planes = Word(bytes + 12), bitCount = Word(bytes + 14);
    uint32_t compression = Dword(bytes + 16), colorsUsed = Dword(bytes + 32);
    if (headerSize < kInfoHeader || headerSize > size) return std::nullopt;
    // The stored height counts colour and mask rows together, so it must be even; 64 means an icon
    // 32 pixels high.
    if (width <= 0 || uint32_t(width) > kMaxSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        uint32_t(doubledHeight / 2) > kMaxSide)
        return std::nullopt;
    if (planes != 1 || compression != 0) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return std::nullopt;

    const size_t w = size_t(width), h = size_t(doubledHeight / 2);
    const bool paletted = bitCount <= 8;
    // For paletted images a count of 0 means the full table, such as 16 entries at 4 bits.
    const size_t tableSize = paletted ? (colorsUsed ? colorsUsed : 1u << bitCount) : colorsUsed;
    if (paletted && tableSize > (1u << bitCount)) return std::nullopt;
    if (tableSize > 256) return std::nullopt;  // a table for a direct-colour image is only a hint
    // Rows are padded to whole 32-bit words: 20 pixels at 4 bits are 80 bits, so 12 bytes, and
    // their mask row takes 4.
    const size_t colourStride = (w * bitCount + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    const size_t tableAt = headerSize, colourAt = tableAt + tableSize * 4,
                 maskAt = colourAt + colourStride * h;
    // The mask comes last, so this one check covers the table, the colour rows and the mask. The
    // limits on sides and table above keep the products small.
    if (maskAt + maskStride * h > size) return std::nullopt;

    IconImage image;
    image.width = int32_t(w);
    image.height = int32_t(h);
    image.argb.resize(w * h);
    bool anyAlpha = false;
    for (size_t row = 0; row < h; ++row) {
        // Rows are stored bottom-up, while the output starts at the top.
        const uint8_t* colours = bytes + colourAt + (h - 1 - row) * colourStride;
        for (size_t col = 0; col < w; ++col) {
            uint32_t pixel;
            if (paletted) {
                size_t bit = col * bitCount;
                // The leftmost pixel sits in the highest bits: at 4 bits, column 0 shifts by 4 and
                // column 1 by 0.
                size_t index = (colours[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                if (index >= tableSize) return std::nullopt;
                // The table's fourth byte is not alpha, so it is replaced by full opacity.
                pixel = 0xFF000000u | (Dword(bytes + tableAt + index * 4) & 0xFFFFFF);
            } else if (bitCount == 24) {
                const uint8_t* p = colours + col * 3;
                pixel = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                pixel = Dword(colours + col * 4);
                // Whether the alpha channel is real is known only after all pixels are read, so
                // the mask is applied in a second pass.
                anyAlpha |= (pixel >> 24) != 0;
            }
            image.argb[row * w + col] = pixel;
        }
    }
    // A 32-bit image with an alpha channel ignores the mask; every other one is cut by it.
    if (bitCount == 32 && anyAlpha) return image;
    for (size_t row = 0; row < h; ++row) {
        const uint8_t* mask = bytes + maskAt + (h - 1 - row) * maskStride;
        for (size_t col = 0; col < w; ++col) {
            uint32_t& pixel = image.argb[row * w + col];
            // The highest bit of a mask byte is the leftmost pixel. The other branch also makes
            // 32-bit pixels with all-zero alpha opaque.
            if (mask[col / 8] & (0x80 >> (col % 8)))
                pixel = 0;
            else
                pixel |= 0xFF000000u;
        }
    }
    return image;
}

}  // namespace user
