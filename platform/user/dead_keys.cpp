#include "dead_keys.h"

#include <string_view>

namespace user {
namespace {

// A spacing accent, the letters it goes on and what each becomes, in the same order.
struct Accent {
    char32_t spacing;
    std::u32string_view bases;
    std::u32string_view composed;
};

constexpr Accent kAccents[] = {
    {U'`', U"AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},
    {U'\u00B4', U"AEIOUYaeiouy", U"ÁÉÍÓÚÝáéíóúý"},
    {U'^', U"AEIOUaeiou", U"ÂÊÎÔÛâêîôû"},
    {U'~', U"ANOano", U"ÃÑÕãñõ"},
    {U'\u00A8', U"AEIOUYaeiouy", U"ÄËÏÖÜŸäëïöüÿ"},
    {U'\u02DA', U"Aa", U"Åå"},
    {U'\u00B8', U"Cc", U"Çç"},
    {U'\u02C7', U"SZsz", U"ŠŽšž"},
};

}  // namespace

char32_t Compose(char32_t dead, char32_t base) {
    for (const Accent& accent : kAccents) {
        if (accent.spacing != dead) continue;
        size_t at = accent.bases.find(base);
        return at == std::u32string_view::npos ? 0 : accent.composed[at];
    }
    return 0;
}

}  // namespace user
