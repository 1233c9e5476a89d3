// Writes R, G, B pixel bytes, rows top to bottom, as a binary PPM (P6) image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
