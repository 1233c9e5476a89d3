// A font realised at one size: the matched font file opened with FreeType, its cell metrics
// and a cache of its glyphs as one-bit masks. Text is never smoothed, so a glyph pixel is
// either ink or not.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gdi {

// What a font object asks for, in the terms of CreateFontA.
struct LogicalFont {
    int height = 0;  // > 0: cell height, < 0: em height, 0: default
    int width = 0;   // average character width, 0: the face's own proportions
    int weight = 0;  // FW_*, 0: normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string faceName;

    bool operator==(const LogicalFont&) const = default;
};

// Pixel metrics of the realised font; the cell is ascent + descent.
struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    bool italic = false;
    bool fixedPitch = false;
    // Decoration bands: top row relative to the first row below the baseline (negative:
    // above it), and rows.
    int underlineOffset = 0;
    int underlineThickness = 1;
    int strikeOutOffset = 0;
    int strikeOutThickness = 1;
};

// Two advances, as the reference platform has them: text is measured (extents, cells,
// centring, prefix marks) with the font's normally hinted advance, while the one-bit images
// step by the advance of their own monochrome hinting, which can be a pixel or two less.
struct Glyph {
    int advance = 0;
    int inkAdvance = 0;
    int left = 0;  // ink box relative to the pen position on the baseline
    int top = 0;   // rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> ink;  // width * rows, 1 = ink
    // The same ink as horizontal runs, row by row, which text is drawn from.
    struct Run {
        int row, left, length;
    };
    std::vector<Run> runs;
};

class FontFace {
public:
    // Nothing when no font file can be found or opened.
    static std::unique_ptr<FontFace> Load(const LogicalFont& logical);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const LogicalFont& Logical() const { return logical_; }
    const FontMetrics& Metrics() const { return metrics_; }
    // Tells faces apart for the life of the process, also one made where a freed one was.
    uint64_t Serial() const { return serial_; }

    // Glyph of an ANSI byte, rendered on first use and kept.
    const Glyph& GlyphOf(uint8_t ansiChar);
    // Its measured advance, kept too; text that is only measured renders no image.
    int Advance(uint8_t ansiChar);

private:
    struct FreeTypeFace;
    FontFace(const LogicalFont& logical, std::unique_ptr<FreeTypeFace> face);
    unsigned GlyphIndex(uint8_t ansiChar) const;
    int MeasuredAdvance(uint8_t ansiChar);  // -1: the glyph does not load
    int LoadAdvance(uint8_t ansiChar);
    Glyph Render(uint8_t ansiChar);

    LogicalFont logical_;
    uint64_t serial_;
    std::unique_ptr<FreeTypeFace> face_;
    FontMetrics metrics_;
    bool emboldenGlyphs_ = false;
    bool slantGlyphs_ = false;
    std::array<std::optional<Glyph>, 256> glyphs_;
    std::array<std::optional<int>, 256> advances_;  // as MeasuredAdvance gives them
};

}  // namespace gdi
