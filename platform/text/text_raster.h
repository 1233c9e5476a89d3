// Puts one laid-out line of text onto a surface: the cell fill of opaque background mode,
// the glyphs' ink in the text colour, and underline and strike-out bands, all restricted to
// one clip rectangle.
#pragma once
#include <windows.h>

#include <cstdint>

#include "font_face.h"
#include "gdi/surface.h"
#include "text_layout.h"

namespace gdi {

// Pixel values as they land on the surface.
struct TextPaint {
    uint32_t text = 0;
    uint32_t background = 0;
    bool opaque = false;  // fill the line's cell with the background first
};

// Width of a line as drawn: the sum of its glyph advances.
int LineWidth(FontFace& font, const TextLine& line);

// Draws the line with the top-left corner of its cell at (left, top); `width` is its
// LineWidth. `clip` must lie within the surface.
void DrawTextLine(Surface& surface, const RECT& clip, FontFace& font, const TextLine& line, LONG left,
                  LONG top, int width, const TextPaint& paint);

}  // namespace gdi
