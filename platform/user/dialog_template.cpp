#include "user/dialog_template.h"

namespace user {
namespace {

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Byte(uint8_t& value) {
        if (size_ - at_ < 1) return false;
        value = bytes_[at_++];
        return true;
    }
    bool Word(uint16_t& value) {
        if (size_ - at_ < 2) return false;
        value = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool Short(int16_t& value) {
        uint16_t raw;
        if (!Word(raw)) return false;
        value = int16_t(raw);
        return true;
    }
    bool Dword(DWORD& value) {
        uint16_t low, high;
        if (!Word(low) || !Word(high)) return false;
        value = DWORD(low) | DWORD(high) << 16;
        return true;
    }
    // A zero-terminated UTF-16 string, whose first unit the caller may already have read.
    bool String(std::string& text, uint16_t unit) {
        while (unit != 0) {
            text.push_back(unit <= 0xFF ? char(unit) : '?');
            if (!Word(unit)) return false;
        }
        return true;
    }
    bool String(std::string& text) {
        uint16_t unit;
        return Word(unit) && String(text, unit);
    }
    // sz_Or_Ord: 0x0000 for none, 0xFFFF and an ordinal, or a string.
    bool StringOrOrdinal(std::string& text, uint16_t& ordinal) {
        uint16_t first;
        if (!Word(first)) return false;
        if (first == 0xFFFF) return Word(ordinal);
        return String(text, first);
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return std::nullopt;
    Reader in(bytes, size);
    DialogTemplate t;
    uint16_t version, signature, itemCount;
    if (!in.Word(version) || !in.Word(signature) || version != 1 || signature != 0xFFFF) return std::nullopt;
    if (!in.Dword(t.helpId) || !in.Dword(t.exStyle) || !in.Dword(t.style) || !in.Word(itemCount)) return std::nullopt;
    if (itemCount != 0) return std::nullopt;
    if (!in.Short(t.x) || !in.Short(t.y) || !in.Short(t.cx) || !in.Short(t.cy)) return std::nullopt;

    std::string menu;
    uint16_t menuOrdinal = 0;
    if (!in.StringOrOrdinal(menu, menuOrdinal) || !menu.empty() || menuOrdinal != 0) return std::nullopt;
    if (!in.StringOrOrdinal(t.className, t.classOrdinal)) return std::nullopt;
    if (t.classOrdinal != 0) t.className = "#" + std::to_string(t.classOrdinal);
    if (!in.String(t.title)) return std::nullopt;

    if (t.style & DS_SETFONT) {
        if (!in.Word(t.pointSize) || !in.Word(t.weight) || !in.Byte(t.italic) || !in.Byte(t.charset) ||
            !in.String(t.typeface))
            return std::nullopt;
    }
    return t;
}

}  // namespace user
