#include "res_file.h"

#include <algorithm>

#include "kernel/byte_reader.h"

namespace kernel {
namespace {

// A type or name field: 0xFFFF and an ordinal, or a zero-terminated UTF-16 string.
bool ReadName(ByteReader& in, ResName& name) {
    WORD first;
    if (!in.Word(first)) return false;
    if (first == 0xFFFF) {
        name.isOrdinal = true;
        return in.Word(name.ordinal);
    }
    for (WORD unit = first; unit != 0;) {
        name.text.push_back(char16_t(unit));
        if (!in.Word(unit)) return false;
    }
    return true;
}

bool SameName(const ResName& a, const ResName& b) {
    return a.isOrdinal == b.isOrdinal && (a.isOrdinal ? a.ordinal == b.ordinal : a.text == b.text);
}

bool IsOpeningHeader(const ResEntry& e, DWORD headerSize) {
    return headerSize == 32 && e.dataSize == 0 && e.type.isOrdinal && e.type.ordinal == 0 &&
           e.name.isOrdinal && e.name.ordinal == 0;
}

}  // namespace

std::optional<std::vector<ResEntry>> ParseResFile(const uint8_t* bytes, size_t size) {
    // The smallest header: two sizes, ordinal type and name, version, flags, language,
    // version, characteristics.
    constexpr DWORD kMinHeader = 32;
    std::vector<ResEntry> entries;
    size_t at = 0;
    bool first = true;
    if (bytes == nullptr) return std::nullopt;
    while (at < size) {
        // Leftover bytes are the start of a record, and must hold one.
        ByteReader head(bytes, size, at);
        DWORD dataSize, headerSize;
        if (!head.Dword(dataSize) || !head.Dword(headerSize)) return std::nullopt;
        if (headerSize < kMinHeader || headerSize % 4 != 0 || headerSize > size - at) return std::nullopt;
        size_t headerEnd = at + headerSize;
        if (dataSize > size - headerEnd) return std::nullopt;

        ResEntry entry;
        ByteReader fields(bytes, headerEnd, head.At());
        DWORD dataVersion, version, characteristics;
        if (!ReadName(fields, entry.type) || !ReadName(fields, entry.name)) return std::nullopt;
        fields.AlignTo4();
        if (fields.At() > headerEnd) return std::nullopt;
        if (!fields.Dword(dataVersion) || !fields.Word(entry.memoryFlags) || !fields.Word(entry.language) ||
            !fields.Dword(version) || !fields.Dword(characteristics))
            return std::nullopt;
        entry.dataOffset = headerEnd;
        entry.dataSize = dataSize;

        bool opening = IsOpeningHeader(entry, headerSize);
        if (first && !opening) return std::nullopt;
        first = false;
        if (!opening) {
            for (const ResEntry& other : entries)
                if (other.language == entry.language && SameName(other.type, entry.type) &&
                    SameName(other.name, entry.name))
                    return std::nullopt;
            entries.push_back(std::move(entry));
        }
        // The last record may end the file without (all of) its padding.
        at = std::min(size, (headerEnd + dataSize + 3) & ~size_t(3));
    }
    if (first) return std::nullopt;
    return entries;
}

}  // namespace kernel
