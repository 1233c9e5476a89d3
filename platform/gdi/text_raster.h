// Puts one laid-out line of text onto a surface: the cell fill of opaque background mode,
// the glyphs' ink in the text colour, and underline and strike-out bands, all restricted to
// a clip region and the surface.
#pragma once
#include <windows.h>

#include "gdi/font_face.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "gdi/text_layout.h"

namespace gdi {

struct TextColors {
    COLORREF text = 0;
    COLORREF background = 0;
    bool opaque = false;  // fill the line's cell with the background first
};

// Width of a line as drawn: the sum of its glyph advances.
int LineWidth(FontFace& font, const TextLine& line);

// Draws the line with the top-left corner of its cell at (left, top); `width` is its
// LineWidth.
void DrawTextLine(Surface& surface, const Region& clip, FontFace& font, const TextLine& line, LONG left, LONG top,
                  int width, const TextColors& colors);

}  // namespace gdi
