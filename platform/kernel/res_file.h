// Reads the compiled resource file format (.res): an empty 32-byte header, then one record
// per resource, each a header (sizes, type, name, flags, language) followed by its data,
// every record starting on a DWORD boundary. A damaged file is rejected whole, so a module
// never holds a resource list that was cut off at an unknown point.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kernel {

// A resource type or name: an ordinal, or a string of UTF-16 units.
struct ResName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

struct ResEntry {
    ResName type;
    ResName name;
    WORD language = 0;
    WORD memoryFlags = 0;
    size_t dataOffset = 0;  // from the start of the file
    size_t dataSize = 0;
};

// nullopt when the bytes are not a well-formed .res file: a missing opening header, a record
// running past the end, a header too small for its own fields or not DWORD-aligned, an
// unterminated name, or two records with the same type, name and language.
std::optional<std::vector<ResEntry>> ParseResFile(const uint8_t* bytes, size_t size);

}  // namespace kernel
