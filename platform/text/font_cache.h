// Realised fonts shared between font objects: every object asking for the same font gets
// the same face with its glyph cache, and the face lives as long as one object holds it.
#pragma once
#include <memory>

#include "font_face.h"

namespace gdi {

// Nothing when the font cannot be realised (no font installed).
std::shared_ptr<FontFace> RealizeFont(const LogicalFont& logical);

}  // namespace gdi
