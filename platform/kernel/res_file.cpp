#include "kernel/res_file.h"

#include <algorithm>

namespace kernel {
namespace {

// Reads little-endian fields of one bounded range; every read checks the bound first.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t end, size_t at) : bytes_(bytes), end_(end), at_(at) {}

    bool Word(WORD& value) {
        if (end_ - at_ < 2) return false;
        value = WORD(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool Dword(DWORD& value) {
        WORD low, high;
        if (!Word(low) || !Word(high)) return false;
        value = DWORD(low) | DWORD(high) << 16;
        return true;
    }
    bool Name(ResName& name) {
        WORD first;
        if (!Word(first)) return false;
        if (first == 0xFFFF) {
            name.isOrdinal = true;
            return Word(name.ordinal);
        }
        for (WORD unit = first; unit != 0;) {
            name.text.push_back(char16_t(unit));
            if (!Word(unit)) return false;
        }
        return true;
    }
    void AlignTo4() { at_ = (at_ + 3) & ~size_t(3); }
    size_t At() const { return at_; }

private:
    const uint8_t* bytes_;
    size_t end_;
    size_t at_;
};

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
        Reader head(bytes, size, at);
        DWORD dataSize, headerSize;
        if (!head.Dword(dataSize) || !head.Dword(headerSize)) return std::nullopt;
        if (headerSize < kMinHeader || headerSize % 4 != 0 || headerSize > size - at) return std::nullopt;
        size_t headerEnd = at + headerSize;
        if (dataSize > size - headerEnd) return std::nullopt;

        ResEntry entry;
        Reader fields(bytes, headerEnd, head.At());
        DWORD dataVersion, version, characteristics;
        if (!fields.Name(entry.type) || !fields.Name(entry.name)) return std::nullopt;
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
