#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "font_matching.h"
#include "kernel/ansi_code_page.h"

namespace gdi {

namespace {

constexpr int kDefaultCellHeight = 16;
// Larger requests are drawn at this size, which bounds the memory of a glyph (kept as one
// byte per pixel) to about a megabyte.
constexpr int kLargestSize = 1024;
constexpr int kSyntheticBoldFrom = 600;

// The first call decides for the whole process: if FreeType fails to start, the null is kept and
// Load returns nothing from then on.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return library;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double value) { return int(std::lround(value)); }

// The vertical extent a cell covers in font units: the Windows ascent and descent of the
// OS/2 table where the font has them, the horizontal header's otherwise.
struct CellUnits {
    double ascent;
    double descent;
};

CellUnits CellOf(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {double(os2->usWinAscent), double(os2->usWinDescent)};
    // FreeType's descender is negative below the baseline, so its sign is turned to give a
    // positive distance.
    if (face->ascender - face->descender > 0) return {double(face->ascender), double(-face->descender)};
    return {0.8 * face->units_per_EM, 0.2 * face->units_per_EM};  // a font that states no extent
}

// The constructor increments before use, so serials start at 1. LaidOutText relies on this, as its
// 0 means that no layout is held.
uint64_t lastSerial = 0;

}  // namespace

struct FontFace::FreeTypeFace {
    FT_Face face = nullptr;
    // The face's own size measures (hinted for grey levels); this second one of the same
    // pixel size makes the one-bit images. A TrueType size hinted in the other mode than its
    // last glyph runs the font's set-up program again, so one size for both modes would run
    // it twice a glyph.
    FT_Size monoSize = nullptr;
    bool symbolEncoding = false;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
    }
};

std::unique_ptr<FontFace> FontFace::Load(const LogicalFont& logical) {
    FT_Library library = Library();
    if (!library) return nullptr;
    int weight = logical.weight > 0 ? std::min(logical.weight, 1000) : 400;
    std::optional<FontFile> file = MatchFontFile(FontRequest{logical.faceName, weight, logical.italic});
    if (!file) return nullptr;

    auto face = std::make_unique<FreeTypeFace>();
    FT_Error opened = file->bytes.empty()
                          ? FT_New_Face(library, file->path.c_str(), file->index, &face->face)
                          : FT_New_Memory_Face(library, file->bytes.data(), FT_Long(file->bytes.size()),
                                               file->index, &face->face);
    if (opened != 0) return nullptr;
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) return nullptr;
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) {
        if (FT_Select_Charmap(face->face, FT_ENCODING_MS_SYMBOL) != 0) return nullptr;
        face->symbolEncoding = true;
    }

    std::unique_ptr<FontFace> font(new FontFace(logical, std::move(face)));
    font->emboldenGlyphs_ = weight >= kSyntheticBoldFrom && file->weight < kSyntheticBoldFrom;
    font->slantGlyphs_ = logical.italic && !file->italic;
    FT_Face ft = font->face_->face;

    const double unitsPerEm = ft->units_per_EM;
    const CellUnits cell = CellOf(ft);
    const double cellUnits = cell.ascent + cell.descent;
    FontMetrics& m = font->metrics_;
    int requested =
        std::clamp(logical.height != 0 ? logical.height : kDefaultCellHeight, -kLargestSize, kLargestSize);
    // A positive height asks for the cell, a negative one for the em. Outlines are drawn at
    // the nearest whole em, which TrueType hinting expects, and all vertical metrics are
    // taken at that size; only a requested cell keeps its exact height, with the baseline
    // where the whole size puts it.
    const double emPixels = requested > 0 ? requested * unitsPerEm / cellUnits : -double(requested);
    const int ppem = std::max(1, Round(emPixels));
    const double yScale = ppem / unitsPerEm;
    m.ascent = Round(cell.ascent * yScale);
    m.descent = Round(cell.descent * yScale);
    if (requested > 0) {
        m.ascent = std::min(m.ascent, requested);
        m.descent = requested - m.ascent;
    }
    m.height = m.ascent + m.descent;

    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const bool hasOs2 = os2 && os2->version != 0xFFFF;
    int xPpem = ppem;
    const int width = std::min(logical.width, kLargestSize);
    if (width > 0 && hasOs2 && os2->xAvgCharWidth > 0)
        xPpem = std::clamp(Round(width * unitsPerEm / os2->xAvgCharWidth), 1, kLargestSize);
    if (FT_Set_Pixel_Sizes(ft, FT_UInt(xPpem), FT_UInt(ppem)) != 0) return nullptr;
    FT_Size measureSize = ft->size;
    if (FT_New_Size(ft, &font->face_->monoSize) != 0 || FT_Activate_Size(font->face_->monoSize) != 0 ||
        FT_Set_Pixel_Sizes(ft, FT_UInt(xPpem), FT_UInt(ppem)) != 0 || FT_Activate_Size(measureSize) != 0)
        return nullptr;
    const double xScale = xPpem / unitsPerEm;

    m.internalLeading = std::clamp(Round((cellUnits - unitsPerEm) * yScale), 0, m.height);
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
        double lineUnits = double(hhea->Ascender) - hhea->Descender + hhea->Line_Gap;
        m.externalLeading = std::max(0, Round((lineUnits - cellUnits) * yScale));
    }
    if (width > 0)
        m.aveCharWidth = width;
    else if (hasOs2 && os2->xAvgCharWidth > 0)
        m.aveCharWidth = std::max(1, Round(os2->xAvgCharWidth * xScale));
    else
        m.aveCharWidth = font->Advance('x');
    m.maxCharWidth = Round(double(ft->bbox.xMax - ft->bbox.xMin) * xScale);
    m.weight = weight;
    m.italic = logical.italic;
    m.fixedPitch = FT_IS_FIXED_WIDTH(ft);

    // Band positions count upwards from the baseline; a band of several rows is centred on
    // its position.
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    double underlineUnits =
        post ? post->underlinePosition : ft->underline_position + ft->underline_thickness / 2.0;
    double underlineSize = post ? post->underlineThickness : ft->underline_thickness;
    m.underlineThickness = std::max(1, Round(underlineSize * yScale));
    m.underlineOffset = -Round(underlineUnits * yScale) - m.underlineThickness / 2;
    double strikeUnits = hasOs2 ? os2->yStrikeoutPosition : cell.ascent / 4.0;
    double strikeSize = hasOs2 ? os2->yStrikeoutSize : underlineSize;
    m.strikeOutThickness = std::max(1, Round(strikeSize * yScale));
    m.strikeOutOffset = -Round(strikeUnits * yScale) - m.strikeOutThickness / 2;
    return font;
}

FontFace::FontFace(const LogicalFont& logical, std::unique_ptr<FreeTypeFace> face)
    : logical_(logical), serial_(++lastSerial), face_(std::move(face)) {}

FontFace::~FontFace() = default;

// The slots sit in a fixed array and are not cleared, so the reference holds as long as the face.
// A glyph that failed to render is kept too, and not tried again.
const Glyph& FontFace::GlyphOf(uint8_t ansiChar) {
    std::optional<Glyph>& slot = glyphs_[ansiChar];
    if (!slot) slot = Render(ansiChar);
    return *slot;
}

int FontFace::Advance(uint8_t ansiChar) { return std::max(0, MeasuredAdvance(ansiChar)); }

int FontFace::MeasuredAdvance(uint8_t ansiChar) {
    std::optional<int>& slot = advances_[ansiChar];
    if (!slot) slot = LoadAdvance(ansiChar);
    return *slot;
}

unsigned FontFace::GlyphIndex(uint8_t ansiChar) const {
    char32_t codePoint = face_->symbolEncoding ? 0xF000 + ansiChar : kernel::UnicodeOfAnsi(ansiChar);
    return FT_Get_Char_Index(face_->face, codePoint);  // 0: the font's missing glyph
}

// -1 for a glyph that does not load.
int FontFace::LoadAdvance(uint8_t ansiChar) {
    FT_Face ft = face_->face;
    if (FT_Load_Glyph(ft, GlyphIndex(ansiChar), FT_LOAD_DEFAULT) != 0) return -1;
    if (emboldenGlyphs_) FT_GlyphSlot_Embolden(ft->glyph);
    return int((ft->glyph->advance.x + 32) >> 6);
}

Glyph FontFace::Render(uint8_t ansiChar) {
    FT_Face ft = face_->face;
    FT_Size measureSize = ft->size;
    FT_UInt index = GlyphIndex(ansiChar);
    Glyph glyph;

    int measured = MeasuredAdvance(ansiChar);
    if (measured < 0) return glyph;
    glyph.advance = measured;

    FT_Activate_Size(face_->monoSize);
    FT_Error loaded = FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO);
    FT_Activate_Size(measureSize);
    if (loaded != 0) return glyph;
    if (emboldenGlyphs_) FT_GlyphSlot_Embolden(ft->glyph);
    if (slantGlyphs_) FT_GlyphSlot_Oblique(ft->glyph);
    glyph.inkAdvance = int((ft->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_MONO) != 0) return glyph;

    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) return glyph;
    glyph.left = ft->glyph->bitmap_left;
    glyph.top = ft->glyph->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.ink.resize(size_t(glyph.width) * size_t(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + size_t(y) * size_t(bitmap.pitch);
        for (int x = 0; x < glyph.width; ++x)
            glyph.ink[size_t(y) * glyph.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    for (int y = 0; y < glyph.rows; ++y) {
        const uint8_t* ink = glyph.ink.data() + size_t(y) * size_t(glyph.width);
        for (int x = 0; x < glyph.width;) {
            if (!ink[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < glyph.width && ink[x]) ++x;
            glyph.runs.push_back(Glyph::Run{y, start, x - start});
        }
    }
    return glyph;
}

}  // namespace gdi
