// The process's ANSI code page, 1252 as on a Western Windows: what the bytes of the A
// functions' text stand for, both ways (glyphs to draw, characters typed).
#pragma once
#include <cstdint>

namespace kernel {

// Code point of an ANSI byte; the five bytes that code page leaves undefined map to
// themselves, which fonts normally lack, so they show the font's missing glyph.
char32_t UnicodeOfAnsi(uint8_t byte);

// The byte a character reaches the A functions as; for a character the code page lacks,
// the best fit Windows gives (an accented Latin letter without its accent), or '?'.
char AnsiOf(char32_t character);

}  // namespace kernel
