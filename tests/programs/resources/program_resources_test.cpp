// The five programs' resource scripts as windres compiles them: the dialog templates byte
// for byte in size and field, the icon group and its images, everything under language 1033.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kernel/module.h"
#include "res_file.h"
#include "program_res.h"
#include "dialog_template.h"
#include "icon_image.h"
#include "icon_resource.h"

namespace {

constexpr WORD kEnglishUS = 1033;
constexpr DWORD kStyle = 0x10C80840;  // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT

struct Program {
    ProgramRes program;
    LPCSTR templateName;
    // The size follows from the fields: 26 header bytes, 2 for no menu, 18 for "DLGCLASS" with its
    // terminator, 2 for the empty title, 6 for the font values and 28 for "MS Sans Serif" make 82.
    // Without a class name 2 bytes replace the 18, giving 66.
    size_t templateBytes;
    int16_t x, y, cx, cy;
    const char* className;
};

const Program kPrograms[] = {
    {kProgramRes[0], "MyDialog", 82, 6, 6, 324, 192, "DLGCLASS"},
    {kProgramRes[1], "MyDialog", 82, 6, 6, 324, 192, "DLGCLASS"},
    {kProgramRes[2], "MyDialog", 82, 6, 6, 324, 192, "DLGCLASS"},
    {kProgramRes[3], MAKEINTRESOURCEA(101), 66, 10, 10, 270, 138, ""},
    {kProgramRes[4], "MyDialog", 82, 6, 6, 249, 159, "DLGCLASS"},
};

// GoogleTest finds this by its name and the argument's namespace, and prints the program's name
// instead of the raw bytes of the struct.
void PrintTo(const Program& p, std::ostream* out) { *out << p.program.name; }

class ProgramResources : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        module = kernel::LoadModuleFromRes(GetParam().program.res, GetParam().program.size);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { kernel::UnloadModule(module); }
    HMODULE module = nullptr;
};

TEST_P(ProgramResources, DialogTemplate) {
    const Program& p = GetParam();
    HRSRC resource = FindResourceExA(module, RT_DIALOG, p.templateName, kEnglishUS);
    ASSERT_NE(resource, nullptr);
    // The exact size is asserted first, so the parser and the raw reads of bytes 26 to 29 below
    // stay inside the resource.
    ASSERT_EQ(SizeofResource(module, resource), p.templateBytes);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    auto t = user::ParseDialogTemplate(bytes, p.templateBytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->helpId, 0u);
    EXPECT_EQ(t->exStyle, 0u);
    EXPECT_EQ(t->style, kStyle);
    EXPECT_EQ(t->x, p.x);
    EXPECT_EQ(t->y, p.y);
    EXPECT_EQ(t->cx, p.cx);
    EXPECT_EQ(t->cy, p.cy);
    EXPECT_EQ(t->className, p.className);
    EXPECT_EQ(t->classOrdinal, 0);
    EXPECT_EQ(t->title, "");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->weight, 0);
    EXPECT_EQ(t->italic, 0);
    EXPECT_EQ(t->charset, 0);
    EXPECT_EQ(t->typeface, "MS Sans Serif");
    // No menu, and the class as a string (or none), where the fixed header ends.
    EXPECT_EQ(bytes[26] | bytes[27] << 8, 0);
    // With an empty menu word the class field starts at byte 28. A string class shows its first
    // UTF-16 letter there, 'D' for DLGCLASS, and a zero word means that no class is named.
    EXPECT_EQ(bytes[28] | bytes[29] << 8, p.className[0] ? 'D' : 0);
}

TEST_P(ProgramResources, IconGroupOfSixImages) {
    HRSRC group = FindResourceExA(module, RT_GROUP_ICON, MAKEINTRESOURCEA(200), kEnglishUS);
    ASSERT_NE(group, nullptr);
    kernel::ResourceBytes groupBytes = kernel::ResourceData(module, group);
    auto entries = user::ParseIconGroup(groupBytes.data, groupBytes.size);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 6u);
    // The colour count is a single byte in the icon directory, so 256 colours do not fit and the
    // 8-bit images carry 0.
    const struct {
        int size, bits, colours;
    } expected[] = {{48, 4, 16}, {32, 4, 16}, {16, 4, 16}, {48, 8, 0}, {32, 8, 0}, {16, 8, 0}};
    for (size_t i = 0; i < 6; ++i) {
        const user::IconGroupEntry& e = (*entries)[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(e.id, i + 1);
        EXPECT_EQ(e.width, expected[i].size);
        EXPECT_EQ(e.height, expected[i].size);
        EXPECT_EQ(e.bitCount, expected[i].bits);
        EXPECT_EQ(e.colorCount, expected[i].colours);
        EXPECT_EQ(e.planes, 1);
        HRSRC imageResource = FindResourceExA(module, RT_ICON, MAKEINTRESOURCEA(e.id), kEnglishUS);
        ASSERT_NE(imageResource, nullptr);
        // The group entry and the image resource each state a size; they must agree for a reader
        // that trusts the group's figure.
        EXPECT_EQ(SizeofResource(module, imageResource), e.bytesInRes);
        kernel::ResourceBytes imageBytes = kernel::ResourceData(module, imageResource);
        auto image = user::DecodeIconImage(imageBytes.data, imageBytes.size);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, expected[i].size);
        ASSERT_EQ(image->height, expected[i].size);
        // A star burst: clear corners, an opaque near-white centre.
        const int s = expected[i].size;
        EXPECT_EQ(image->argb[0], 0u);
        EXPECT_EQ(image->argb[size_t(s) * s - 1], 0u);
        // Pixels are stored row by row, so a 16-pixel image has its centre at 8 * 16 + 8 = 136 and
        // its last corner at 255.
        uint32_t centre = image->argb[size_t(s / 2) * s + s / 2];
        EXPECT_EQ(centre >> 24, 0xFFu);
        // The shifts take blue, green and red in turn; alpha was checked on its own above.
        for (int shift : {0, 8, 16}) EXPECT_GE((centre >> shift) & 0xFF, 0xF0u) << std::hex << centre;
    }
}

TEST_P(ProgramResources, EveryResourceIsUnderLanguage1033) {
    // Walking the raw entries also catches a resource under another language, which the lookups by
    // kEnglishUS in the other tests would pass over.
    auto entries = kernel::ParseResFile(GetParam().program.res, GetParam().program.size);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 8u);  // template, icon group, six images
    for (const kernel::ResEntry& e : *entries) EXPECT_EQ(e.language, kEnglishUS);
}

TEST_P(ProgramResources, LoadIconGivesThe32PixelImage) {
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(200));
    ASSERT_NE(icon, nullptr);
    const user::IconImage* image = user::FindIcon(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    // The same handle must also lead to the group's 16-pixel image, though the icon was loaded at
    // 32.
    auto small = user::IconImageForSize(icon, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::ValuesIn(kPrograms), [](const auto& info) {
    std::string name = info.param.program.name;
    // GoogleTest accepts only letters, digits and underscores in these names, so "starfield-basic"
    // becomes "starfield_basic".
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// The images inside the compiled resources are the committed icon file's, unchanged.
TEST(ProgramIcon, ImagesAreTheIconFilesBytes) {
    std::ifstream file(STARFIELD_ICON_FILE, std::ios::binary);
    std::vector<uint8_t> ico((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An icon file opens with a 6-byte header and 16 bytes per image, so six images need at least
    // 102 bytes before their data.
    ASSERT_GE(ico.size(), 6u + 6 * 16);
    HMODULE module = kernel::LoadModuleFromRes(starfield_basic_res, starfield_basic_res_size);
    ASSERT_NE(module, nullptr);
    for (WORD i = 0; i < 6; ++i) {
        const uint8_t* entry = ico.data() + 6 + 16 * i;
        // Both numbers are little-endian. The top byte is widened to unsigned before the shift,
        // because a value of 0x80 or more would not fit a signed int.
        uint32_t size = entry[8] | entry[9] << 8 | entry[10] << 16 | uint32_t(entry[11]) << 24;
        uint32_t offset = entry[12] | entry[13] << 8 | entry[14] << 16 | uint32_t(entry[15]) << 24;
        // The range is checked before the comparison below reads from the file's bytes at that
        // offset.
        ASSERT_LE(size_t(offset) + size, ico.size());
        kernel::ResourceBytes image =
            kernel::ResourceData(module, FindResourceA(module, MAKEINTRESOURCEA(i + 1), RT_ICON));
        // This has to be an assertion, because the comparison reads that many bytes from the
        // resource too.
        ASSERT_EQ(image.size, size);
        EXPECT_TRUE(std::equal(image.data, image.data + size, ico.data() + offset)) << "image " << i + 1;
    }
    kernel::UnloadModule(module);
}

}  // namespace
