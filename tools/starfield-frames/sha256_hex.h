// Lower-case hex of a digest, shared by both SHA-256 backends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string HexOfDigest(const uint8_t* digest, size_t size) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; i++) {
        hex += DIGITS[digest[i] >> 4];
        hex += DIGITS[digest[i] & 0xF];
    }
    return hex;
}
