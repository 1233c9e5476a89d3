// Builds .res files in memory for the tests, record by record, as windres lays them out.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kerneltest {

using ResKey = std::variant<uint16_t, std::u16string>;

// Every record is appended to one growing buffer that is always a multiple of 4 bytes long, so
// each new record starts aligned.
class ResBuilder {
public:
    // A .res file opens with an empty record: two ordinal keys of 0 take 8 bytes, which makes a
    // header of 8 + 8 + 16 = 32 bytes with no data.
    ResBuilder() { Record(uint16_t(0), uint16_t(0), 0, {}); }

    ResBuilder& Add(ResKey type, ResKey name, uint16_t language, const std::vector<uint8_t>& data) {
        Record(type, name, language, data);
        return *this;
    }
    // The reference lives only as long as the builder; copy the bytes when the builder is a
    // temporary.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Word(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    void Dword(std::vector<uint8_t>& out, uint32_t v) {
        Word(out, uint16_t(v));
        Word(out, uint16_t(v >> 16));
    }
    // An ordinal is marked by 0xFFFF and takes 4 bytes; a string is its UTF-16 units and a zero.
    void Key(std::vector<uint8_t>& out, const ResKey& key) {
        if (auto* ordinal = std::get_if<uint16_t>(&key)) {
            Word(out, 0xFFFF);
            Word(out, *ordinal);
            return;
        }
        for (char16_t c : std::get<std::u16string>(key)) Word(out, c);
        Word(out, 0);
    }
    void Record(const ResKey& type, const ResKey& name, uint16_t language, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> names;
        Key(names, type);
        Key(names, name);
        while (names.size() % 4) names.push_back(0);
        // The data size leaves out the padding added at the end.
        Dword(bytes_, uint32_t(data.size()));
        // Counts the two size fields, the padded names and 16 bytes of fixed fields. Type 5 with
        // "MYDIALOG" needs 4 + 18 = 22 bytes, padded to 24, so the header is 48.
        Dword(bytes_, uint32_t(8 + names.size() + 16));
        bytes_.insert(bytes_.end(), names.begin(), names.end());
        Dword(bytes_, 0);                         // data version
        Word(bytes_, data.empty() ? 0 : 0x1030);  // memory flags
        Word(bytes_, language);
        Dword(bytes_, 0);  // version
        Dword(bytes_, 0);  // characteristics
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        while (bytes_.size() % 4) bytes_.push_back(0);
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace kerneltest
