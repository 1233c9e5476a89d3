/*
 * Builds extended dialog templates in memory and checks what ParseDialogTemplate reads from them
 * or refuses. TemplateBytes appends fields in file order through chained calls, and MainTemplate
 * uses it for the well-formed template that several tests read, extend or cut short. The rejection
 * cases spoil one part of a template while the rest stays well formed, so a refusal points at that
 * part. Field order and widths in the builder must match the binary layout, since nothing here
 * pads or aligns.
 */
#include "dialog_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using user::ParseDialogTemplate;

namespace {

// Lays out a DLGTEMPLATEEX field by field.
struct TemplateBytes {
    std::vector<uint8_t> b;
    // Low byte first, as the format stores its words.
    TemplateBytes& W(uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    TemplateBytes& D(uint32_t v) { return W(uint16_t(v)).W(uint16_t(v >> 16)); }
    TemplateBytes& B(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // UTF-16 units followed by a zero word, so an empty string is the single word 0.
    TemplateBytes& S(const std::u16string& s) {
        for (char16_t c : s) W(c);
        return W(0);
    }
    // The fixed header with no controls.
    TemplateBytes& Header(uint32_t style, uint16_t items = 0) {
        // Order: version, signature, help id, extended style, style, control count, x, y, width,
        // height. That makes 26 bytes. The y of -2 is stored as 0xFFFE and must come back signed.
        return W(1).W(0xFFFF).D(7).D(0x20).D(style).W(items).W(6).W(uint16_t(-2)).W(324).W(192);
    }
};

// Contains the DS_SETFONT bit, so templates with this style must carry font fields after the
// title.
constexpr DWORD kStyle = 0x10C80840;

std::vector<uint8_t> MainTemplate() {
    return TemplateBytes()
        .Header(kStyle)
        .W(0)
        .S(u"DLGCLASS")
        .S(u"")
        .W(8)
        .W(0)
        .B(0)
        .B(0)
        .S(u"MS Sans Serif")
        .b;
}

TEST(DialogTemplate, ReadsEveryField) {
    std::vector<uint8_t> bytes = MainTemplate();
    // 26 header bytes, 2 for the menu, 18 for the class, 2 for the title, 6 for size, weight,
    // italic and charset, and 28 for the typeface. A mismatch here means the builder changed, not
    // the parser.
    ASSERT_EQ(bytes.size(), 82u);
    auto t = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->helpId, 7u);
    EXPECT_EQ(t->exStyle, 0x20u);
    EXPECT_EQ(t->style, kStyle);
    EXPECT_EQ(t->x, 6);
    EXPECT_EQ(t->y, -2);
    EXPECT_EQ(t->cx, 324);
    EXPECT_EQ(t->cy, 192);
    EXPECT_EQ(t->className, "DLGCLASS");
    EXPECT_EQ(t->classOrdinal, 0);
    EXPECT_EQ(t->title, "");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->weight, 0);
    EXPECT_EQ(t->italic, 0);
    EXPECT_EQ(t->charset, 0);
    EXPECT_EQ(t->typeface, "MS Sans Serif");
}

TEST(DialogTemplate, ClassTitleAndFontVariants) {
    // Predefined class, a title, and characters beyond ANSI.
    std::vector<uint8_t> plain =
        TemplateBytes().Header(kStyle).W(0).W(0).S(u"T\u00e9st \u4e2d").W(9).W(700).B(1).B(1).S(u"F").b;
    auto t = ParseDialogTemplate(plain.data(), plain.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->className, "");
    EXPECT_EQ(t->classOrdinal, 0);
    // A character that exists in the ANSI code page becomes its single byte; one that does not
    // becomes '?'.
    EXPECT_EQ(t->title, "T\xe9st ?");
    EXPECT_EQ(t->weight, 700);
    EXPECT_EQ(t->italic, 1);
    EXPECT_EQ(t->charset, 1);

    // A class atom, and no font fields without DS_SETFONT.
    std::vector<uint8_t> atom =
        TemplateBytes().Header(kStyle & ~DWORD(DS_SETFONT)).W(0).W(0xFFFF).W(0x8002).S(u"x").b;
    t = ParseDialogTemplate(atom.data(), atom.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->classOrdinal, 0x8002);
    EXPECT_EQ(t->className, "#32770");
    EXPECT_EQ(t->title, "x");
    EXPECT_EQ(t->typeface, "");

    // Padding after the template is not part of it.
    std::vector<uint8_t> padded = MainTemplate();
    padded.insert(padded.end(), {0, 0});
    EXPECT_TRUE(ParseDialogTemplate(padded.data(), padded.size()));
}

TEST(DialogTemplate, EveryTruncationIsRejected) {
    std::vector<uint8_t> bytes = MainTemplate();
    // Runs from 0 to 81 bytes, so the cut falls once at every position, inside fields as well as
    // between them.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);  // its own buffer, for ASan
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size())) << "length " << n;
    }
}

TEST(DialogTemplate, RejectsMalformedOrUnsupportedTemplates) {
    // Completes a header with no menu, the predefined class, an empty title and a font, leaving
    // the header as the sole reason for refusal.
    auto tail = [](TemplateBytes t) { return t.W(0).W(0).S(u"").W(8).W(0).B(0).B(0).S(u"F").b; };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> unterminatedFace =
        TemplateBytes().Header(kStyle).W(0).W(0).S(u"").W(8).W(0).B(0).B(0).W('M').W('S').b;
    std::vector<uint8_t> unterminatedClass = TemplateBytes().Header(kStyle).W(0).W('D').W('L').W('G').b;
    // The marker says that an atom follows, but the data ends there.
    std::vector<uint8_t> ordinalWithoutValue = TemplateBytes().Header(kStyle).W(0).W(0xFFFF).b;
    std::vector<uint8_t> oddTail = MainTemplate();
    // Cutting 82 bytes to 81 leaves half of the typeface's terminating word.
    oddTail.resize(81);
    // The old layout begins with the style, so its first words are not the version 1 and signature
    // 0xFFFF. A nonzero control count and any menu are refused even when the data is well formed.
    const Case cases[] = {
        {"old DLGTEMPLATE layout", tail(TemplateBytes().D(kStyle).D(0).W(0).W(0).W(0).W(10).W(10))},
        {"version 2", tail(TemplateBytes().W(2).W(0xFFFF).D(0).D(0).D(kStyle).W(0).W(0).W(0).W(10).W(10))},
        {"bad signature",
         tail(TemplateBytes().W(1).W(0xFFFE).D(0).D(0).D(kStyle).W(0).W(0).W(0).W(10).W(10))},
        {"one control", tail(TemplateBytes().Header(kStyle, 1))},
        {"huge control count", tail(TemplateBytes().Header(kStyle, 0xFFFF))},
        {"menu by name", TemplateBytes().Header(kStyle).S(u"MENU").W(0).S(u"").W(8).W(0).B(0).B(0).S(u"F").b},
        {"menu by ordinal",
         TemplateBytes().Header(kStyle).W(0xFFFF).W(3).W(0).S(u"").W(8).W(0).B(0).B(0).S(u"F").b},
        {"unterminated typeface", unterminatedFace},
        {"unterminated class name", unterminatedClass},
        {"class ordinal cut off", ordinalWithoutValue},
        {"odd length inside the typeface", oddTail},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseDialogTemplate(c.bytes.data(), c.bytes.size())) << c.what;
    // A null pointer is refused even with a plausible length.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 82));
}

}  // namespace
