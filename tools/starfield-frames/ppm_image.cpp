/*
 * Writes the image through an OutputFile, so a failed write discards the temporary and the old
 * image stays.
 */
#include "ppm_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_file.h"

std::string WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    OutputFile output;
    std::string fault = OpenOutputFile(output, path);
    if (!fault.empty()) return fault;
    bool written = std::fprintf(output.file, "P6\n%d %d\n255\n", width, height) >= 0 &&
                   std::fwrite(rgb.data(), 1, rgb.size(), output.file) == rgb.size();
    if (written) return CloseOutputFile(output, true);
    // Built before CloseOutputFile, whose own calls could change errno.
    fault = "cannot write " + path + ": " + std::strerror(errno);
    CloseOutputFile(output, false);
    return fault;
}
