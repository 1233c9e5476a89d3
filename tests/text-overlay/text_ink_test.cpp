// What a tick leaves in the text layer, on a window wide enough for every line: each line of
// the text centred in its band of the moved block, white on an opaque black background, in
// the overlay's font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay_fixture.h"

namespace {

using TextInk = WideOverlayTest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMarker = RGB(9, 90, 190);

std::vector<std::string> OverlayLines() {
    std::vector<std::string> lines;
    std::string text = OVERLAY_TEXT;
    // Every piece ends at a line break, and the search resumes two characters later, so two breaks
    // in a row give an empty string for the blank line. Text after the last break would be
    // dropped; OVERLAY_TEXT ends with one. Trailing spaces stay in the line and count towards its
    // width.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// One line drawn alone at the origin of a black scratch layer, left-aligned: its advance
// width and the ink it leaves.
struct LineInk {
    LONG width = 0;
    // Positions are relative to the line's own top left corner, so a caller adds the place where
    // the line should land.
    std::vector<POINT> ink;
};

// Draws with the given font but none of the overlay's layout, which gives the tests an independent
// picture of each line. The font stays the caller's; the scratch DC and bitmap are released here.
LineInk DrawAlone(HWND window, HFONT font, const std::string& line, LONG layerWidth, LONG lineHeight) {
    HDC windowDC = GetDC(window);
    HDC scratch = CreateCompatibleDC(windowDC);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and one
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, layerWidth, lineHeight);
    HGDIOBJ previousBitmap = SelectObject(scratch, bitmap);
    HGDIOBJ previousFont = SelectObject(scratch, font);
    SetTextColor(scratch, kWhite);
    SetBkColor(scratch, RGB(0, 0, 0));
    LineInk result;
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures: it sets the right edge of the rectangle to the line's width and
    // draws nothing.
    DrawTextA(scratch, line.c_str(), -1, &measured, DT_NOPREFIX | DT_CALCRECT);
    result.width = measured.right;
    RECT at{0, 0, layerWidth, lineHeight};
    // With DT_NOCLIP, glyph parts that reach past the advance are kept as ink, as long as they fit
    // in the bitmap.
    DrawTextA(scratch, line.c_str(), -1, &at, DT_NOPREFIX | DT_NOCLIP);
    for (LONG y = 0; y < lineHeight; ++y)
        for (LONG x = 0; x < layerWidth; ++x)
            if (GetPixel(scratch, x, y) == kWhite) result.ink.push_back({x, y});
    // The old objects go back first, since a bitmap cannot be deleted while it is selected into a
    // DC.
    SelectObject(scratch, previousFont);
    SelectObject(scratch, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(scratch);
    ReleaseDC(window, windowDC);
    return result;
}

// Where each line of the block lands: left edge of its advance and top of its band.
struct PlacedLine {
    LineInk drawn;
    LONG left;
    LONG top;
};

// Works out the expected position of each line from the block as it stands now, so it has to be
// called after the tick under test. Blank lines are placed too, because they take up a band.
std::vector<PlacedLine> PlaceLines(HWND window, const RECT& block, LONG layerWidth) {
    const LONG lineHeight = CellHeightOfOverlayFont(window);
    std::vector<PlacedLine> placed;
    std::vector<std::string> lines = OverlayLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        LineInk drawn = DrawAlone(window, overlayLayers.overlayFont, lines[i], layerWidth, lineHeight);
        placed.push_back(
            {drawn, (block.left + block.right - drawn.width) / 2, block.top + LONG(i) * lineHeight});
    }
    return placed;
}

TEST_F(TextInk, TheWindowHoldsEveryLineWithRoomToCentreIt) {
    const LONG blockWidth = textBlock.textRect.right - textBlock.textRect.left;
    for (const PlacedLine& line : PlaceLines(window, textBlock.textRect, client.right)) {
        // The 20 spare pixels leave more than 10 on either side, so a left-aligned line could not
        // pass for a centred one.
        EXPECT_LT(line.drawn.width + 20, blockWidth) << "too narrow to tell centred from left-aligned";
    }
}

TEST_F(TextInk, EachTickDrawsEveryLineCentredInItsBandOfTheMovedBlock) {
    // Rising into view, wholly in view, and leaving at the top.
    int ticks = 0;
    // The counts are running totals, so the loop adds 40, 110 and 100 ticks. The first tick moves
    // down and the rest move up, which puts the top at client.bottom + 1 - ticks: 39 above the
    // bottom edge after 40.
    for (int until : {40, 150, 250}) {
        while (ticks < until) {
            Tick();
            ++ticks;
        }
        // The whole layer is predicted, black except for the ink, so stray pixels between or
        // beside the lines count as errors too.
        std::vector<COLORREF> expected(size_t(client.right) * size_t(client.bottom), RGB(0, 0, 0));
        size_t shown = 0;
        for (const PlacedLine& line : PlaceLines(window, textBlock.textRect, client.right))
            for (POINT p : line.drawn.ink) {
                LONG x = line.left + p.x, y = line.top + p.y;
                // Ink outside the client area has no pixel in the layer and would index outside
                // the vector.
                if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) continue;
                expected[size_t(y) * size_t(client.right) + size_t(x)] = kWhite;
                ++shown;
            }
        // Without enough visible ink, an empty layer would match an empty prediction.
        ASSERT_GT(shown, 100u) << "tick " << ticks;
        std::vector<COLORREF> layer = Pixels(overlayLayers.textLayer);
        size_t wrong = 0, first = layer.size();
        // The increment counts every mismatch, while the comparison with 0 keeps the index of the
        // first one only; dividing it by the width gives its row and the remainder its column.
        for (size_t i = 0; i < layer.size(); ++i)
            if (layer[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "tick " << ticks << ", block top " << textBlock.textRect.top
                             << ", first wrong pixel at " << first % size_t(client.right) << ", "
                             << first / size_t(client.right);
    }
}

TEST_F(TextInk, EachLineIsDrawnOverAnOpaqueBlackBackground) {
    // The block is 9 * 15 = 135 high, so after 150 ticks its bottom is 14 above the client's
    // bottom edge.
    for (int i = 0; i < 150; ++i) Tick();
    HDC layer = overlayLayers.textLayer;
    HBRUSH marker = CreateSolidBrush(kMarker);
    FillRect(layer, &client, marker);
    DeleteObject(marker);
    Tick(RECT{0, 0, 0, 0});  // clears nothing: what the tick draws shows over the marker

    const LONG lineHeight = CellHeightOfOverlayFont(window);
    for (const PlacedLine& line : PlaceLines(window, textBlock.textRect, client.right)) {
        // A line without width has no background to check.
        if (line.drawn.width == 0) continue;
        std::vector<bool> ink(size_t(line.drawn.width) * size_t(lineHeight));
        // Ink past the advance is left out, since its index would fall into the next row of the
        // mask.
        for (POINT p : line.drawn.ink)
            if (p.x < line.drawn.width) ink[size_t(p.y) * size_t(line.drawn.width) + size_t(p.x)] = true;
        size_t wrong = 0;
        for (LONG y = 0; y < lineHeight; ++y)
            for (LONG x = 0; x < line.drawn.width; ++x) {
                COLORREF expected =
                    ink[size_t(y) * size_t(line.drawn.width) + size_t(x)] ? kWhite : RGB(0, 0, 0);
                // Inside the advance a pixel must be ink or black; a transparent background would
                // leave the marker between the letters.
                wrong += GetPixel(layer, line.left + x, line.top + y) != expected;
            }
        EXPECT_EQ(wrong, 0u) << "line at " << line.top;
    }
    EXPECT_EQ(GetPixel(layer, 0, textBlock.textRect.top - 1), kMarker) << "nothing drawn outside the lines";
}

TEST_F(TextInk, TheFontIsTheOverlayFaceAtNormalWeightUpright) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, overlayLayers.overlayFont);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    EXPECT_EQ(metrics.tmHeight, 15);
    EXPECT_EQ(metrics.tmWeight, FW_NORMAL);
    EXPECT_EQ(metrics.tmItalic, 0);

    // Our runtime has no GetTextFaceA: the face shows in what it draws.
    HFONT face =
        CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Acknowledge -ZTQ-");
    // Every line is drawn once with the overlay's font and once with one created here, and widths
    // and ink must agree.
    for (const std::string& line : OverlayLines()) {
        LineInk overlay = DrawAlone(window, overlayLayers.overlayFont, line, client.right, 15);
        LineInk expected = DrawAlone(window, face, line, client.right, 15);
        EXPECT_EQ(overlay.width, expected.width) << line;
        EXPECT_EQ(overlay.ink.size(), expected.ink.size()) << line;
        // The four-iterator form is false for lists of different length, so it never reads past
        // the shorter one.
        EXPECT_TRUE(std::equal(overlay.ink.begin(), overlay.ink.end(), expected.ink.begin(),
                               expected.ink.end(), [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }))
            << line;
    }
    DeleteObject(face);
}

// Needs no window, so it is a plain TEST.
TEST(OverlayText, IsTheNineLinesOfTheOverlay) {
    EXPECT_STREQ(OVERLAY_TEXT,
                 "page up increase speed ,page down decreases speed :) \r\n"
                 "\r\n"
                 "Welcome to TALVEX, state of the art \r\n"
                 "\r\n"
                 "Windows assembler programming.\r\n"
                 "\r\n"
                 "are all part of writing assembler.\r\n"
                 "\r\n"
                 "structures, pointers, data sizes etc... \r\n");
}

}  // namespace
