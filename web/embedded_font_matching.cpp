// Font mapping in the web build, where there is no fontconfig: the build asked the native
// fontconfig for each face the programs request and embedded the files it picked under
// /fonts. A request it did not foresee gets the entry for the same face, then the first
// one, as fontconfig too always answers with some installed font.
#include <strings.h>

#include "font_matching.h"

namespace gdi {
namespace {

struct EmbeddedFont {
    const char* faceName;
    int weight;
    bool italic;
    struct {
        const char* path;
        int index;
        const char* family;
        int weight;
        bool italic;
    } file;
};

constexpr EmbeddedFont kEmbeddedFonts[] = {
#include "embedded_fonts.inc"
};

bool SameFace(const char* a, const std::string& b) { return strcasecmp(a, b.c_str()) == 0; }

FontFile FileOf(const EmbeddedFont& font) {
    return FontFile{font.file.path, font.file.index, font.file.family, font.file.weight, font.file.italic};
}

}  // namespace

std::optional<FontFile> MatchFontFile(const FontRequest& request) {
    for (const EmbeddedFont& font : kEmbeddedFonts)
        if (SameFace(font.faceName, request.faceName) && font.weight == request.weight &&
            font.italic == request.italic)
            return FileOf(font);
    for (const EmbeddedFont& font : kEmbeddedFonts)
        if (SameFace(font.faceName, request.faceName)) return FileOf(font);
    return FileOf(kEmbeddedFonts[0]);
}

}  // namespace gdi
