/*
 * Checks how text is cut into lines and where those lines land in a rectangle, without drawing
 * anything. The splitting tests pass a literal to SplitTextLines and compare the resulting text,
 * plus the index of the underlined character where prefixes matter. The placing tests feed bare
 * widths to PlaceTextLines, so they depend on no font. Expected values sit in tables, and a
 * failing row prints its input.
 */
#include "text_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace gdi {
namespace {

// Drops the underline index, so a test that is about breaks compares text alone.
std::vector<std::string> CharsOf(const std::vector<TextLine>& lines) {
    std::vector<std::string> chars;
    for (const TextLine& line : lines) chars.push_back(line.chars);
    return chars;
}

struct SplitCase {
    const char* text;
    std::vector<std::string> lines;
};

// Line breaks as the reference DrawTextA counts them.
TEST(SplitTextLines, BreaksOnEveryKindOfLineEnd) {
    // A CR and an LF side by side, in either order, make one break, while two equal characters
    // make two. A break at the very end opens no further line, so "A\n" is one line and "\r\n\r\n"
    // is two empty ones. Empty text still yields one empty line, which is why callers can take
    // element 0.
    const SplitCase cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\n\rB", {"A", "B"}},
        {"A\r\rB", {"A", "", "B"}},
        {"A\n\nB", {"A", "", "B"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"A\n", {"A"}},
        {"A\r", {"A"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"", {""}},
        {"  A  \r\n ", {"  A  ", " "}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(CharsOf(SplitTextLines(c.text, false)), c.lines) << "text: " << c.text;
        // None of these texts holds an ampersand, so turning prefixes on must not change the
        // result.
        EXPECT_EQ(CharsOf(SplitTextLines(c.text, true)), c.lines) << "text: " << c.text;
    }
}

TEST(SplitTextLines, OverlayTextIsNineLinesWithTheirTrailingSpaces) {
    const char text[] =
        "page up increase speed ,page down decreases speed :) \r\n\r\n"
        "Welcome to TALVEX, state of the art \r\n\r\n"
        "Windows assembler programming.\r\n\r\n"
        "are all part of writing assembler.\r\n\r\n"
        "structures, pointers, data sizes etc... \r\n";
    // Five texts with a blank line between neighbours give 5 + 4 = 9 lines. The final CR LF adds
    // no tenth, and spaces before a break stay because they count towards the line's width.
    std::vector<std::string> expected = {"page up increase speed ,page down decreases speed :) ",
                                         "",
                                         "Welcome to TALVEX, state of the art ",
                                         "",
                                         "Windows assembler programming.",
                                         "",
                                         "are all part of writing assembler.",
                                         "",
                                         "structures, pointers, data sizes etc... "};
    EXPECT_EQ(CharsOf(SplitTextLines(text, false)), expected);
}

struct PrefixCase {
    const char* text;
    std::vector<std::string> lines;
    // Index into the resulting characters, after prefixes are removed; -1 when nothing is
    // underlined.
    int underlined;  // in the first line
};

TEST(SplitTextLines, ResolvesPrefixesOnlyWhenAsked) {
    // In "&&&A" the first two ampersands become one literal "&" and the third marks the A, now at
    // index 1. An ampersand that ends the whole text stays as a character, but one directly before
    // a line break disappears and marks nothing.
    const PrefixCase cases[] = {
        {"&A&&B&", {"A&B&"}, 0}, {"A&&", {"A&"}, -1},  {"&&&A", {"&A"}, 1},       {"A&", {"A&"}, -1},
        {"&", {"&"}, -1},        {"x&yz", {"xyz"}, 1}, {"&\r\nA", {"", "A"}, -1},
    };
    for (const PrefixCase& c : cases) {
        std::vector<TextLine> lines = SplitTextLines(c.text, true);
        EXPECT_EQ(CharsOf(lines), c.lines) << "text: " << c.text;
        EXPECT_EQ(lines[0].underlined, c.underlined) << "text: " << c.text;
    }
    std::vector<TextLine> verbatim = SplitTextLines("&A&&B&", false);
    EXPECT_EQ(CharsOf(verbatim), std::vector<std::string>{"&A&&B&"});
    EXPECT_EQ(verbatim[0].underlined, -1);
}

struct CentreCase {
    int width;
    RECT rect;
    LONG left;
};

// The reference's rounding of odd remainders, for lines narrower and wider than the rectangle.
TEST(PlaceTextLines, CentresWithTheReferenceRounding) {
    // The expected left edge is (left + right - width) / 2, truncated towards zero. Width 18 in
    // 60..63 gives 105 / 2 = 52, whereas halving the leftover space first would give 60 - 7 = 53.
    // Width 99 in 0..0 gives -49, not the -50 of rounding down. In the last row left + right
    // exceeds 32 bits although the answer fits.
    const CentreCase cases[] = {
        {9, {20, 0, 40, 0}, 25},
        {9, {20, 0, 41, 0}, 26},
        {9, {20, 0, 42, 0}, 26},
        {9, {20, 0, 43, 0}, 27},
        {9, {21, 0, 41, 0}, 26},
        {9, {22, 0, 43, 0}, 28},
        {18, {60, 0, 62, 0}, 52},
        {18, {60, 0, 63, 0}, 52},
        {18, {60, 0, 64, 0}, 53},
        {18, {60, 0, 65, 0}, 53},
        {18, {61, 0, 63, 0}, 53},
        {9, {100, 0, 90, 0}, 90},
        {0, {0, 0, 7, 0}, 3},
        {99, {0, 0, 0, 0}, -49},
        {99, {-10, 0, 0, 0}, -54},
        {99, {-1, 0, 0, 0}, -50},
        {99, {0, 0, 1, 0}, -49},
        {99, {-30, 0, -29, 0}, -79},
        {4, {INT_MAX - 10, 0, INT_MAX, 0}, INT_MAX - 7},
    };
    for (const CentreCase& c : cases) {
        std::vector<LinePlacement> placed = PlaceTextLines({c.width}, c.rect, true, 15);
        EXPECT_EQ(placed[0].left, c.left)
            << "width " << c.width << " in " << c.rect.left << ".." << c.rect.right;
    }
}

TEST(PlaceTextLines, StacksLinesOneCellApartFromTheTop) {
    // The rectangle is 7 pixels high and the lines are 15 apart, so the bottom edge does not limit
    // placement. A line of width 0 still takes up a full cell.
    RECT rect{5, -7, 105, 0};
    std::vector<LinePlacement> left = PlaceTextLines({30, 0, 31}, rect, false, 15);
    std::vector<LinePlacement> centred = PlaceTextLines({30, 0, 31}, rect, true, 15);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(centred.size(), 3u);
    // Edges 5 and 105 sum to 110: (110 - 30) / 2 = 40, 110 / 2 = 55, and (110 - 31) / 2 = 39 after
    // truncation.
    const LONG centredLefts[] = {40, 55, 39};
    for (size_t i = 0; i < 3; ++i) {
        // The cast keeps the sum signed; with a plain size_t the -7 would wrap to a huge value.
        EXPECT_EQ(left[i].top, -7 + 15 * LONG(i));
        EXPECT_EQ(centred[i].top, -7 + 15 * LONG(i));
        EXPECT_EQ(left[i].left, 5);
        EXPECT_EQ(centred[i].left, centredLefts[i]);
    }
}

}  // namespace
}  // namespace gdi
