// Writes R, G, B pixel bytes, rows top to bottom, as a binary PPM (P6) image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// "" once the file is written and closed, else "cannot write PATH: reason".
std::string WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
