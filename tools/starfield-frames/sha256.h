// SHA-256 of a byte buffer, as lower-case hex, from the platform's own crypto: nettle on
// Linux, CNG (bcrypt) in the Windows build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the platform refuses to hash (CNG can fail; nettle cannot).
std::string Sha256Hex(const uint8_t* data, size_t size);
