// Pixel storage shared by bitmaps and window client areas: 32-bit XRGB pixels, 0x00RRGGBB,
// rows top to bottom with no padding. COLORREF (0x00BBGGRR) converts at the edges.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gdi {

// FillPixels for a pixel whose four bytes differ.
void FillPixelPattern(uint32_t* to, size_t count, uint32_t pixel);

// Sets `count` pixels from `to` on at memset's speed. Black, the usual fill, is memset's own
// case; the C library's wide-character fill is no substitute for the others: glibc's trails
// memset on large areas, and emscripten's stores one word at a time.
inline void FillPixels(uint32_t* to, size_t count, uint32_t pixel) {
    uint8_t byte = uint8_t(pixel);
    if (pixel == byte * 0x01010101u)
        std::memset(to, byte, count * sizeof(uint32_t));
    else
        FillPixelPattern(to, count, pixel);
}

// Names for what surfaces hold: equal names mean equal pixels. A change gives a new name,
// except a copy that makes contents it made before, which gives the name they had then
// (blit.h), so a copy onto a surface that already holds its result is left out.
inline uint64_t lastContentName = 0;
inline uint64_t NewContentName() { return ++lastContentName; }

// A whole-surface copy between bitmaps may wait until its target is next used (blit.h);
// every use of any surface completes it first.
struct Surface;
inline const Surface* deferredCopyTarget = nullptr;
void CompleteDeferredCopy();

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    // A surface on reused storage holds whatever was there before, which reads as black: the
    // first use that does not overwrite every pixel clears it (Settle), and one that does
    // (Overwrite) skips the clear.
    bool stale = false;
    uint64_t content = NewContentName();

    Surface() = default;
    Surface(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    // On reused `storage` of any size and contents.
    Surface(int32_t w, int32_t h, std::vector<uint32_t>&& storage)
        : width(w), height(h), pixels(std::move(storage)), stale(true) {
        pixels.resize(size_t(w) * size_t(h));
    }

    uint32_t* Row(int32_t y) {
        assert(!stale && deferredCopyTarget != this);
        return pixels.data() + size_t(y) * size_t(width);
    }
    const uint32_t* Row(int32_t y) const {
        assert(!stale && deferredCopyTarget != this);
        return pixels.data() + size_t(y) * size_t(width);
    }
    RECT Bounds() const { return RECT{0, 0, width, height}; }

    // True when a write may go straight to the pixels: nothing to clear, no copy held back.
    // The writer then gives the contents a new name (Written).
    bool Settled() const { return !stale && deferredCopyTarget == nullptr; }
    void Written() { content = NewContentName(); }

    // Before a read.
    void SettleToRead() {
        if (deferredCopyTarget) [[unlikely]]
            CompleteDeferredCopy();
        if (stale) [[unlikely]] {
            FillPixels(pixels.data(), pixels.size(), 0);
            stale = false;
        }
    }
    // Before a write that leaves some pixels as they are (or a read that is not told apart).
    void Settle() {
        SettleToRead();
        Written();
    }
    // Before a write of every pixel.
    void Overwrite() {
        if (deferredCopyTarget) [[unlikely]]
            CompleteDeferredCopy();
        stale = false;
        Written();
    }
};

// Red and blue trade places, the top byte drops: one byte swap, as a pen's colour is turned
// into its pixel once per star.
constexpr uint32_t PixelFromColor(COLORREF color) { return __builtin_bswap32(color) >> 8; }

// The pixel a colour paints on a colour surface: plain and palette-relative RGB values carry
// their colour; other forms paint black. The swap drops the form byte by itself, and the form
// picks the pixel through a mask: a pen is made per star.
constexpr uint32_t PixelOfColorRef(COLORREF color) {
    uint32_t form = color >> 24;
    uint32_t carried = (form & ~2u) == 0 ? ~0u : 0u;
    return PixelFromColor(color) & carried;
}

constexpr COLORREF ColorFromPixel(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

}  // namespace gdi
