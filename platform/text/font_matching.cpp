#include "font_matching.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace gdi {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Loaded once: reading the configuration and the font list is the slow part. A
// configuration of our own, released at exit (parts of it are reachable from nowhere else
// and would count as leaked); fontconfig itself is not finalised, as other libraries in the
// process (a decoration plugin's fonts) may still hold its caches.
FcConfig* Configuration() {
    static FcConfig* config = [] {
        FcConfig* own = FcInitLoadConfigAndFonts();
        if (own) std::atexit([] { FcConfigDestroy(config); });
        return own;
    }();
    return config;
}

std::optional<FontFile> Match(const FontRequest& request) {
    FcConfig* config = Configuration();
    if (!config) return std::nullopt;

    PatternPtr pattern(FcPatternCreate());
    if (!request.faceName.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Cell metrics and scaling need outlines; bitmap-only fonts would not scale to any height.
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    if (!match) return std::nullopt;

    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    FontFile file;
    file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch)
        file.family = reinterpret_cast<const char*>(family);
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) == FcResultMatch)
        file.weight = FcWeightToOpenType(weight);
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant) == FcResultMatch)
        file.italic = slant != FC_SLANT_ROMAN;
    return file;
}

}  // namespace

// Fonts are installed for the life of the process, so an answer once found stands.
std::optional<FontFile> MatchFontFile(const FontRequest& request) {
    static std::map<std::tuple<std::string, int, bool>, std::optional<FontFile>> answers;
    auto key = std::make_tuple(request.faceName, request.weight, request.italic);
    auto found = answers.find(key);
    if (found == answers.end()) found = answers.emplace(key, Match(request)).first;
    return found->second;
}

}  // namespace gdi
