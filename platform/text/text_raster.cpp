#include "text_raster.h"

#include <algorithm>
#include <cstdint>

#include "gdi/region.h"

namespace gdi {

namespace {

// Boxes in 64 bits: a line placed near the edge of the coordinate range must not wrap.
struct Box {
    int64_t left, top, right, bottom;
};

Box Intersect(const Box& box, const RECT& clip) {
    return Box{std::max<int64_t>(box.left, clip.left), std::max<int64_t>(box.top, clip.top),
               std::min<int64_t>(box.right, clip.right), std::min<int64_t>(box.bottom, clip.bottom)};
}

void Fill(Surface& surface, const RECT& clip, const Box& box, uint32_t pixel) {
    Box b = Intersect(box, clip);
    if (b.left >= b.right) return;
    for (int64_t y = b.top; y < b.bottom; ++y)
        FillPixels(surface.Row(int32_t(y)) + b.left, size_t(b.right - b.left), pixel);
}

// A glyph's ink runs; a run is cut only where the glyph crosses the clip.
void DrawGlyph(Surface& surface, const RECT& clip, const Glyph& glyph, int64_t penX, int64_t baseline,
               uint32_t pixel) {
    const int64_t left = penX + glyph.left, top = baseline - glyph.top;
    const Box box{left, top, left + glyph.width, top + glyph.rows};
    const Box b = Intersect(box, clip);
    if (b.left >= b.right || b.top >= b.bottom) return;
    const bool whole = b.left == box.left && b.right == box.right;
    for (const Glyph::Run& run : glyph.runs) {
        int64_t y = top + run.row;
        if (y < b.top || y >= b.bottom) continue;
        int64_t from = left + run.left, to = from + run.length;
        if (!whole) from = std::max(from, b.left), to = std::min(to, b.right);
        uint32_t* row = surface.Row(int32_t(y));
        for (int64_t x = from; x < to; ++x) row[x] = pixel;
    }
}

}  // namespace

int LineWidth(FontFace& font, const TextLine& line) {
    int width = 0;
    for (char c : line.chars) width += font.Advance(uint8_t(c));
    return width;
}

void DrawTextLine(Surface& surface, const RECT& clip, FontFace& font, const TextLine& line, LONG left,
                  LONG top, int width, const TextPaint& paint) {
    if (IsEmptyRect(clip)) return;
    const FontMetrics& metrics = font.Metrics();
    const int64_t baseline = int64_t(top) + metrics.ascent;
    const Box cell{left, top, int64_t(left) + width, int64_t(top) + metrics.height};
    if (paint.opaque) Fill(surface, clip, cell, paint.background);

    int64_t inkX = left;       // where the next glyph image goes
    int64_t measuredX = left;  // where the next character starts as measured
    for (size_t i = 0; i < line.chars.size(); ++i) {
        const Glyph& glyph = font.GlyphOf(uint8_t(line.chars[i]));
        DrawGlyph(surface, clip, glyph, inkX, baseline, paint.text);
        if (int(i) == line.underlined) {
            // A one-pixel mark a row below the baseline, stopping a pixel short of the next
            // character, whatever the font's own underline.
            int64_t markTop = baseline + 1;
            Fill(surface, clip,
                 Box{measuredX, markTop, measuredX + std::max(1, glyph.advance - 1), markTop + 1},
                 paint.text);
        }
        inkX += glyph.inkAdvance;
        measuredX += glyph.advance;
    }
    if (font.Logical().underline) {
        int64_t bandTop = baseline + metrics.underlineOffset;
        Fill(surface, clip, Box{cell.left, bandTop, cell.right, bandTop + metrics.underlineThickness},
             paint.text);
    }
    if (font.Logical().strikeOut) {
        int64_t bandTop = baseline + metrics.strikeOutOffset;
        Fill(surface, clip, Box{cell.left, bandTop, cell.right, bandTop + metrics.strikeOutThickness},
             paint.text);
    }
}

}  // namespace gdi
