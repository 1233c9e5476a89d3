/*
 * Splits text into lines in one pass over its bytes, and separately turns line widths into
 * top-left corners. The two functions share no state: widths come from the caller in line order,
 * and placements go back in that order.
 */
#include "text_layout.h"

#include <cstdint>

namespace gdi {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::vector<TextLine> SplitTextLines(std::string_view text, bool prefixes) {
    std::vector<TextLine> lines(1);
    bool lineOpen = true;  // false right after a break, until something follows it
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // With "&&", c becomes the second '&' and is appended below as plain text. Before a line
        // break the '&' is dropped and the break is handled as usual.
        if (prefixes && c == '&' && i + 1 < text.size()) {
            c = text[++i];
            if (c != '&' && !IsBreak(c)) {
                if (!lineOpen) lines.emplace_back();
                lineOpen = true;
                // A later prefix on the same line replaces this index: "&a&b" gives "ab" with 1.
                lines.back().underlined = int(lines.back().chars.size());
                lines.back().chars += c;
                continue;
            }
        }
        if (IsBreak(c)) {
            char pair = c == '\r' ? '\n' : '\r';
            // Only the opposite character completes a pair, so "a\r\n\r\nb" gives "a", "" and "b".
            if (i + 1 < text.size() && text[i + 1] == pair) ++i;
            if (!lineOpen) lines.emplace_back();
            lineOpen = false;
            continue;
        }
        if (!lineOpen) lines.emplace_back();
        lineOpen = true;
        lines.back().chars += c;
    }
    return lines;
}

std::vector<LinePlacement> PlaceTextLines(const std::vector<int>& widths, const RECT& rect, bool centred,
                                          int lineHeight) {
    std::vector<LinePlacement> placements;
    placements.reserve(widths.size());
    int64_t top = rect.top;
    for (int width : widths) {
        int64_t left = rect.left;
        if (centred) left = (int64_t(rect.left) + rect.right - width) / 2;
        placements.push_back(LinePlacement{LONG(left), LONG(top)});
        top += lineHeight;
    }
    return placements;
}

}  // namespace gdi
