// The single-byte text of the A functions: bytes are Windows-1252 (the ANSI code page of
// the programs' locale), turned into Unicode code points to find glyphs in a font.
#pragma once
#include <cstdint>

namespace gdi {

// Code point of an ANSI byte; the five bytes that code page leaves undefined map to
// themselves, which fonts normally lack, so they show the font's missing glyph.
char32_t UnicodeFromAnsi(uint8_t byte);

}  // namespace gdi
