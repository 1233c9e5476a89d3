#include "kernel/ansi_code_page.h"

namespace kernel {
namespace {

// 0x80..0x9F: the only range where Windows-1252 differs from Latin-1.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Latin Extended-A (U+0100 to U+017F) as Windows' best fit gives it: a letter whose accent
// the code page lacks becomes the letter its Unicode decomposition starts with; '?' for
// the letters without a decomposition.
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDd??EeEeEeEeEeGgGgGgGgHh??IiIiIiIiI???JjKk?LlLlLl????NnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTt??"
    "UuUuUuUuUuUuWwYyYZzZzZz?";

}  // namespace

char32_t UnicodeOfAnsi(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
    return byte;
}

char AnsiOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return char(character);
    for (uint8_t byte = 0x80; byte <= 0x9F; ++byte)
        if (kHighControlRange[byte - 0x80] == character) return char(byte);
    if (character >= 0x100 && character < 0x180) return kLatinExtendedA[character - 0x100];
    return '?';
}

}  // namespace kernel
