// DrawTextA: lines cut at their breaks, measured in the selected font, stacked from the top of
// the rectangle and drawn with the DC's text colours and background mode. DT_NOCLIP lifts the
// clip to the rectangle, never the DC's own clip or the surface's edges.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/device_context.h"
#include "font_object.h"
#include "text_layout.h"
#include "text_raster.h"

using namespace gdi;

namespace {

// The last text drawn or measured, cut into lines and measured: a program that draws the
// same block on every tick finds it here.
struct LaidOutText {
    uint64_t face = 0;
    bool prefixes = false;
    std::string text;
    std::vector<TextLine> lines;
    std::vector<int> widths;
};

const LaidOutText& LayOut(FontFace& face, std::string_view chars, bool prefixes) {
    static LaidOutText last;
    if (last.face == face.Serial() && last.prefixes == prefixes && last.text == chars) return last;
    last.face = 0;  // until the lines and widths below are complete
    last.lines = SplitTextLines(chars, prefixes);
    last.widths.clear();
    for (const TextLine& line : last.lines) last.widths.push_back(LineWidth(face, line));
    last.text.assign(chars);
    last.prefixes = prefixes;
    last.face = face.Serial();
    return last;
}

}  // namespace

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    DeviceContext* target = FindDC(dc);
    FontFace* face = target ? SelectedFace(*target) : nullptr;
    // A count of characters that are not there measures and draws nothing.
    if (!face || !rect || length == 0 || (!text && length > 0)) return 0;
    std::string_view chars;
    if (text) chars = length < 0 ? std::string_view(text) : std::string_view(text, size_t(length));
    const int lineHeight = face->Metrics().height;

    // Like Windows, empty text still answers one line's height but measures nothing.
    if (chars.empty()) {
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return lineHeight;
    }

    const LaidOutText& laidOut = LayOut(*face, chars, !(format & DT_NOPREFIX));
    const std::vector<TextLine>& lines = laidOut.lines;
    const std::vector<int>& widths = laidOut.widths;
    const int height = int(std::min<int64_t>(int64_t(lines.size()) * lineHeight, INT_MAX));

    if (format & DT_CALCRECT) {
        int widest = *std::max_element(widths.begin(), widths.end());
        rect->right = LONG(uint32_t(int64_t(rect->left) + widest));
        rect->bottom = LONG(uint32_t(int64_t(rect->top) + height));
        return height;
    }

    std::vector<LinePlacement> placements =
        PlaceTextLines(widths, *rect, (format & DT_CENTER) != 0, lineHeight);
    const TextPaint paint{PixelFor(*target, target->textColor), PixelFor(*target, target->backgroundColor),
                          target->backgroundMode == OPAQUE};
    target->surface->Settle();
    ForEachClipRect(*target, [&](RECT clip) {
        if (!(format & DT_NOCLIP)) clip = IntersectRects(clip, *rect);
        for (size_t i = 0; i < lines.size(); ++i)
            DrawTextLine(*target->surface, clip, *face, lines[i], placements[i].left, placements[i].top,
                         widths[i], paint);
    });
    return height;
}
