/*
 * Hands out one shared face per distinct logical font, tracking them through weak pointers so that
 * the list itself keeps none alive.
 */
#include "font_cache.h"

#include <algorithm>
#include <vector>

namespace gdi {

namespace {

std::vector<std::weak_ptr<FontFace>>& LiveFaces() {
    static std::vector<std::weak_ptr<FontFace>> faces;
    return faces;
}

}  // namespace

std::shared_ptr<FontFace> RealizeFont(const LogicalFont& logical) {
    auto& faces = LiveFaces();
    // Expired entries go first, so the list does not grow with fonts long released.
    std::erase_if(faces, [](const std::weak_ptr<FontFace>& face) { return face.expired(); });
    for (const auto& weak : faces)
        if (auto face = weak.lock(); face->Logical() == logical) return face;
    std::shared_ptr<FontFace> face = FontFace::Load(logical);
    if (face) faces.push_back(face);
    return face;
}

}  // namespace gdi
