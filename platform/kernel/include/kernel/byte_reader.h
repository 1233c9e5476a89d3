// Bounded little-endian reads over resource bytes, shared by the .res and template readers.
// Every read checks the bound first and fails instead of reading past it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kernel {

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t end, size_t at = 0) : bytes_(bytes), end_(end), at_(at) {}

    bool Byte(uint8_t& value) {
        if (!Has(1)) return false;
        value = bytes_[at_++];
        return true;
    }
    bool Word(uint16_t& value) {
        if (!Has(2)) return false;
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
    void AlignTo4() { at_ = (at_ + 3) & ~size_t(3); }
    size_t At() const { return at_; }

private:
    bool Has(size_t count) const { return at_ <= end_ && end_ - at_ >= count; }

    const uint8_t* bytes_;
    size_t end_;
    size_t at_;
};

}  // namespace kernel
