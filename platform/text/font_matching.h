// Font mapping: which installed font file serves a requested face, weight and slant. The
// system's font configuration (fontconfig) decides, so a face that is not installed gets
// its best substitute instead of failing.
#pragma once
#include <optional>
#include <span>
#include <string>

namespace gdi {

struct FontRequest {
    std::string faceName;  // empty: the configuration's default face
    int weight = 400;      // FW_* scale, 1..1000
    bool italic = false;
};

struct FontFile {
    std::string path;
    // The file's bytes where the build carries them itself (the web build has no files);
    // empty: read `path`.
    std::span<const unsigned char> bytes;
    int index = 0;       // face within a collection file
    std::string family;  // the face actually used
    int weight = 400;    // of the file's face, FW_* scale
    bool italic = false;
};

// Nothing only when no font at all is installed.
std::optional<FontFile> MatchFontFile(const FontRequest& request);

}  // namespace gdi
