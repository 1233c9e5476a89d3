#include "ppm_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    bool failed = std::fprintf(file, "P6\n%d %d\n255\n", width, height) < 0 ||
                  std::fwrite(rgb.data(), 1, rgb.size(), file) != rgb.size();
    int reason = errno;
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    return failed ? "cannot write " + path + ": " + std::strerror(reason) : "";
}
