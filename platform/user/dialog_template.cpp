/*
 * Reads an extended dialog template front to back through one ByteReader, so each field must be
 * read in stored order for the next to land in its place. A failed read or an unaccepted value
 * gives nullopt, not a half-filled template.
 */
#include "dialog_template.h"

#include "kernel/byte_reader.h"

namespace user {
namespace {

using kernel::ByteReader;

// A zero-terminated UTF-16 string, whose first unit the caller may already have read.
bool ReadString(ByteReader& in, std::string& text, uint16_t unit) {
    // A first unit of 0 gives an empty string without reading further. On failure text keeps the
    // characters read before the data ended.
    while (unit != 0) {
        text.push_back(unit <= 0xFF ? char(unit) : '?');
        if (!in.Word(unit)) return false;
    }
    return true;
}

bool ReadString(ByteReader& in, std::string& text) {
    uint16_t unit;
    return in.Word(unit) && ReadString(in, text, unit);
}

// sz_Or_Ord: 0x0000 for none, 0xFFFF and an ordinal, or a string.
bool ReadStringOrOrdinal(ByteReader& in, std::string& text, uint16_t& ordinal) {
    uint16_t first;
    if (!in.Word(first)) return false;
    // The ordinal goes to its own output and text stays empty.
    if (first == 0xFFFF) return in.Word(ordinal);
    return ReadString(in, text, first);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return std::nullopt;
    ByteReader in(bytes, size);
    DialogTemplate t;
    uint16_t version, signature, itemCount;
    if (!in.Word(version) || !in.Word(signature) || version != 1 || signature != 0xFFFF) return std::nullopt;
    if (!in.Dword(t.helpId) || !in.Dword(t.exStyle) || !in.Dword(t.style) || !in.Word(itemCount))
        return std::nullopt;
    if (itemCount != 0) return std::nullopt;
    if (!in.Short(t.x) || !in.Short(t.y) || !in.Short(t.cx) || !in.Short(t.cy)) return std::nullopt;

    std::string menu;
    uint16_t menuOrdinal = 0;
    if (!ReadStringOrOrdinal(in, menu, menuOrdinal) || !menu.empty() || menuOrdinal != 0) return std::nullopt;
    if (!ReadStringOrOrdinal(in, t.className, t.classOrdinal)) return std::nullopt;
    // Atom 0x8002, for example, becomes "#32770".
    if (t.classOrdinal != 0) t.className = "#" + std::to_string(t.classOrdinal);
    if (!ReadString(in, t.title)) return std::nullopt;

    // The font fields are present in the data only with this style bit; without it the defaults
    // stay.
    if (t.style & DS_SETFONT) {
        if (!in.Word(t.pointSize) || !in.Word(t.weight) || !in.Byte(t.italic) || !in.Byte(t.charset) ||
            !ReadString(in, t.typeface))
            return std::nullopt;
    }
    return t;
}

}  // namespace user
