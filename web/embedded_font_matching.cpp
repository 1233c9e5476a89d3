// Font mapping in the web build, where there is no fontconfig and no file: the build asked the
// native fontconfig for each face the programs request and compiled the files it picked into
// the programs that draw text. A request it did not foresee gets the entry for the same face,
// then the first one, as fontconfig too always answers with some installed font. In a program
// that carries no font bytes every face is missing, as a font file that cannot be opened.
#include <strings.h>

#include <span>

#include "font_matching.h"

#include "embedded_font_files.inc"

namespace gdi {
namespace {

struct EmbeddedFont {
    const char* faceName;
    int weight;
    bool italic;
    struct {
        const char* name;
        const unsigned char* bytes;  // null, as its size, where the program links none
        const size_t* size;
        int index;
        const char* family;
        int weight;
        bool italic;
    } file;
};

// Not constexpr: a weak name's address is known only when the program is linked.
const EmbeddedFont kEmbeddedFonts[] = {
#include "embedded_fonts.inc"
};

bool SameFace(const char* a, const std::string& b) { return strcasecmp(a, b.c_str()) == 0; }

FontFile FileOf(const EmbeddedFont& font) {
    std::span<const unsigned char> bytes;
    if (font.file.bytes && font.file.size) bytes = {font.file.bytes, *font.file.size};
    return FontFile{font.file.name,   bytes,           font.file.index, font.file.family,
                    font.file.weight, font.file.italic};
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
