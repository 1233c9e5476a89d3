// SHA-256 of a byte buffer, as lower-case hex. Our own, since the Windows build of the frame
// tool links no crypto library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string Sha256Hex(const uint8_t* data, size_t size);
