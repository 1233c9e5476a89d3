// Layout of DrawTextA's text: the text cut into lines at its line breaks (no wrapping), '&'
// prefixes resolved, and each line placed in the caller's rectangle. Pure functions of the
// text and the line widths, so they know nothing of fonts or surfaces.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct TextLine {
    std::string chars;    // bytes to draw
    int underlined = -1;  // index in chars of the prefixed character, -1: none
};

// A break is CR LF, LF CR, or a lone CR or LF; a break at the very end starts no new line.
// With prefixes, '&' hides itself and marks the next character, "&&" is one '&', and a '&'
// that ends the text stays. Empty text is one empty line.
std::vector<TextLine> SplitTextLines(std::string_view text, bool prefixes);

struct LinePlacement {
    LONG left;
    LONG top;
};

// Lines stacked down from rect.top, one cell height apart, each at rect.left or centred
// between left and right: (left + right - width) / 2 rounded toward zero, so an odd
// remainder puts the spare pixel right of the line while that sum is positive and left of
// it once the line overhangs far enough to the left.
std::vector<LinePlacement> PlaceTextLines(const std::vector<int>& widths, const RECT& rect, bool centred,
                                          int lineHeight);

}  // namespace gdi
