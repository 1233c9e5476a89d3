/*
 * Builds icon images and group directories in memory, byte by byte, and checks what the icon code
 * makes of them. The first tests hand raw bytes to DecodeIconImage and ParseIconGroup, checking
 * decoded values and the refusal of damaged input, and run PickIconEntry on parsed directories.
 * The loading tests wrap the same kind of bytes in a resource module, so that LoadIconA has to
 * find a group, choose an entry and decode the image it names. The last test uses no module and
 * asks for the system's own icon and cursor.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kernel/module.h"
#include "res_builder.h"
#include "icon_image.h"
#include "icon_resource.h"

using kerneltest::ResBuilder;
using user::DecodeIconImage;
using user::IconGroupEntry;
using user::ParseIconGroup;
using user::PickIconEntry;

namespace {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& B(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Low byte first: W(0x1234) appends 34 12. D goes through W, low half first, so D(0x00FF0000)
    // appends 00 00 FF 00.
    Bytes& W(uint16_t v) { return B(uint8_t(v)).B(uint8_t(v >> 8)); }
    Bytes& D(uint32_t v) { return W(uint16_t(v)).W(uint16_t(v >> 16)); }
    Bytes& Raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
};

// Writes the 40 bytes of a BITMAPINFOHEADER. An icon's height field counts colour rows and mask
// rows together, so callers pass twice the image height. RejectsMalformedImages patches fields by
// their offset here: width at 4, height at 8, planes at 12, bits at 14, compression at 16, colours
// used at 32.
Bytes InfoHeader(int32_t width, int32_t doubledHeight, uint16_t bits, uint32_t colorsUsed = 0) {
    Bytes h;
    return h.D(40)
        .D(uint32_t(width))
        .D(uint32_t(doubledHeight))
        .W(1)
        .W(bits)
        .D(0)
        .D(0)
        .D(0)
        .D(0)
        .D(colorsUsed)
        .D(0);
}

// 2 x 2 at 4 bits: palette 0 black, 1 red, 2 green, 3 blue; colour rows bottom-up
// (bottom: blue, black; top: red, green); the mask makes the bottom-right pixel clear.
std::vector<uint8_t> FourBitImage() {
    Bytes i = InfoHeader(2, 4, 4, 4);
    i.D(0x000000).D(0xFF0000).D(0x00FF00).D(0x0000FF);
    // The high nibble is the left pixel: 0x30 gives colours 3 and 0, 0x12 gives 1 and 2. The other
    // three bytes pad the row to a multiple of four.
    i.Raw({0x30, 0, 0, 0}).Raw({0x12, 0, 0, 0});  // colour rows
    i.Raw({0x40, 0, 0, 0}).Raw({0x00, 0, 0, 0});  // mask rows
    return i.b;
}

TEST(IconImage, DecodesPalettedImageWithMask) {
    std::vector<uint8_t> bytes = FourBitImage();
    auto image = DecodeIconImage(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // The result has the top row first, although the bytes hold the bottom row first. The masked
    // pixel is 0, not the opaque black 0xFF000000.
    EXPECT_EQ(image->argb, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000}));
}

TEST(IconImage, DecodesOneTwentyFourAndThirtyTwoBitImages) {
    // 1 bit, 3 x 1: palette black, white; pixels 1 0 1; mask clears the middle one.
    Bytes one = InfoHeader(3, 2, 1);
    // The header's colour count of 0 stands for the full table of the depth, two entries at 1 bit.
    // 0xA0 starts with the bits 101, and 0x40 sets just the middle one in the mask.
    one.D(0).D(0xFFFFFF).Raw({0xA0, 0, 0, 0}).Raw({0x40, 0, 0, 0});
    auto image = DecodeIconImage(one.b.data(), one.b.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argb, (std::vector<uint32_t>{0xFFFFFFFF, 0, 0xFFFFFFFF}));

    // 24 bit, 1 x 1, stored blue, green, red.
    Bytes rgb = InfoHeader(1, 2, 24);
    rgb.Raw({0x30, 0x20, 0x10, 0}).Raw({0, 0, 0, 0});
    image = DecodeIconImage(rgb.b.data(), rgb.b.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argb, std::vector<uint32_t>{0xFF102030});

    // 32 bit with alpha: the alpha is kept and the mask ignored.
    Bytes alpha = InfoHeader(2, 2, 32);
    // The first pixel's alpha of 0x80 is enough to make the whole image count as having alpha: the
    // second keeps its 0, and the mask 0xC0, which would clear both, has no effect.
    alpha.D(0x80102030).D(0x00405060).Raw({0xC0, 0, 0, 0});
    image = DecodeIconImage(alpha.b.data(), alpha.b.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argb, (std::vector<uint32_t>{0x80102030, 0x00405060}));

    // 32 bit whose alpha is all zero: the mask decides.
    Bytes noAlpha = InfoHeader(2, 2, 32);
    noAlpha.D(0x00102030).D(0x00405060).Raw({0x40, 0, 0, 0});
    image = DecodeIconImage(noAlpha.b.data(), noAlpha.b.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argb, (std::vector<uint32_t>{0xFF102030, 0}));
}

TEST(IconImage, RejectsMalformedImages) {
    const std::vector<uint8_t> good = FourBitImage();
    // The good image is 72 bytes: 40 of header, 16 of palette, 8 of colour rows and 8 of mask. A
    // cut at any length from 0 to 71 must be refused, even when only mask padding is missing.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(DecodeIconImage(cut.data(), cut.size())) << "length " << n;
    }
    // Copies the good image and overwrites one little-endian field, width bytes long, so that a
    // case differs from valid input in that field alone.
    auto patched = [&](size_t at, uint32_t value, int width) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < width; ++i) b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H',
                                      'D',  'R', 0,   0,   0,    2,    0,    0,    0, 2, 8, 6,  0,   0,
                                      0,    0,   0,   0,   0,    0,    0,    0,    0, 0, 0, 0};
    // With a colour count of 2 the rows start at byte 48, where the old third and fourth palette
    // entries lie. The second row then begins with 0xFF, naming colour 15 of a table of two. The
    // huge count would wrap to a small size if it were multiplied by 4 in 32 bits.
    const Case cases[] = {
        {"core header size", patched(0, 12, 4)},
        {"header size past the end", patched(0, 4000, 4)},
        {"zero width", patched(4, 0, 4)},
        {"width beyond 256", patched(4, 300, 4)},
        {"odd doubled height", patched(8, 3, 4)},
        {"top-down height", patched(8, uint32_t(-4), 4)},
        {"two planes", patched(12, 2, 2)},
        {"16 bits per pixel", patched(14, 16, 2)},
        {"run-length compressed", patched(16, 2, 4)},
        {"colour table larger than the depth allows", patched(32, 17, 4)},
        {"pixel naming a missing colour", patched(32, 2, 4)},
        {"huge colour count", patched(32, 0xFFFFFFFF, 4)},
        {"PNG image", png},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeIconImage(c.bytes.data(), c.bytes.size())) << c.what;
    EXPECT_FALSE(DecodeIconImage(nullptr, 100));
}

std::vector<uint8_t> Hex(const char* digits) {
    std::vector<uint8_t> bytes;
    // Testing p[0] before p[1] keeps the read inside the string; an odd last digit is dropped.
    for (const char* p = digits; p[0] && p[1]; p += 2)
        bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

// A group directory: per image width, colour count, bit count, id.
std::vector<uint8_t> Group(std::initializer_list<std::array<int, 4>> images) {
    Bytes g;
    // Six bytes of header (reserved, type 1 for icons, count), then 14 bytes per image. Width and
    // height are single bytes, so 256 is written as 0.
    g.W(0).W(1).W(uint16_t(images.size()));
    for (const auto& [size, colours, bits, id] : images)
        g.B(uint8_t(size))
            .B(uint8_t(size))
            .B(uint8_t(colours))
            .B(0)
            .W(1)
            .W(uint16_t(bits))
            .D(100)
            .W(uint16_t(id));
    return g.b;
}

TEST(IconGroup, ReadsEntriesAndRejectsDamage) {
    std::vector<uint8_t> bytes = Group({{48, 16, 4, 1}, {0, 0, 32, 9}});
    auto entries = ParseIconGroup(bytes.data(), bytes.size());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].width, 48);
    EXPECT_EQ((*entries)[0].colorCount, 16);
    EXPECT_EQ((*entries)[0].bitCount, 4);
    EXPECT_EQ((*entries)[0].bytesInRes, 100u);
    EXPECT_EQ((*entries)[0].id, 1);
    EXPECT_EQ((*entries)[1].width, 256);
    EXPECT_EQ((*entries)[1].height, 256);
    EXPECT_EQ((*entries)[1].id, 9);

    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(ParseIconGroup(cut.data(), cut.size())) << "length " << n;
    }
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = bytes;
        b[at] = value;
        return b;
    };
    // The directory is 6 + 2 * 14 = 34 bytes. A count of 3 would need 48, and 0xFF in the count's
    // high byte makes it 0xFF02, or 65282.
    for (const auto& [what, b] : {std::pair{"reserved", with(0, 1)},
                                  {"cursor group", with(2, 2)},
                                  {"no entries", with(4, 0)},
                                  {"more entries than bytes", with(4, 3)},
                                  {"huge count", with(5, 0xFF)}})
        EXPECT_FALSE(ParseIconGroup(b.data(), b.size())) << what;
}

TEST(IconGroup, PicksNearestSizeThenMostColours) {
    auto parse = [](std::vector<uint8_t> bytes) { return *ParseIconGroup(bytes.data(), bytes.size()); };
    // Ids 1 to 3 are the 4-bit images and 4 to 6 the 8-bit ones at the same sizes. A request for
    // 24 is 8 away from both 16 and 32, and the tie goes to 32.
    const auto six = parse(
        Group({{48, 16, 4, 1}, {32, 16, 4, 2}, {16, 16, 4, 3}, {48, 0, 8, 4}, {32, 0, 8, 5}, {16, 0, 8, 6}}));
    // A colour count of 0 means more colours than the byte can hold, so with no bit count id 1
    // ranks above the images of 16 and 2 colours.
    const auto byColourCount = parse(Group({{32, 0, 0, 1}, {32, 16, 0, 2}, {32, 2, 0, 3}}));
    // Damaged groups that still read: 65535 planes of 65535 bits is a depth beyond int.
    const auto tiedHugeDepths =
        parse(Hex("00000100020020200000ffffffff28000000010020200000ffffffff280000000200"));
    // 65535 * 65535 is 4294836225, above the largest int, 2147483647. The deep entry comes second
    // here, so settling for the first entry would fail.
    const auto hugeDepthAfterTrueColour =
        parse(Hex("0000010002002020000001002000280000000100"
                  "20200000ffffffff280000000200"));
    struct Case {
        const char* what;
        // Only a reference: the parsed vectors above must outlive the table.
        const std::vector<IconGroupEntry>& entries;
        int size;
        uint16_t id;
    };
    const Case cases[] = {
        {"32 px: the 8-bit one", six, 32, 5},
        {"16 px", six, 16, 6},
        {"48 px", six, 48, 4},
        {"between 16 and 32: the larger", six, 24, 5},
        {"beyond the largest", six, 100, 4},
        {"depth from the colour count when the bit count is 0", byColourCount, 32, 1},
        {"tied huge depths: the first", tiedHugeDepths, 32, 1},
        {"a huge depth is deeper than 32 bits", hugeDepthAfterTrueColour, 32, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.entries[PickIconEntry(c.entries, c.size)].id, c.id) << c.what;
}

// A 32 x 32 and a 16 x 16 image of one colour each, 8 bits per pixel.
std::vector<uint8_t> SolidImage(int size, uint32_t colour) {
    Bytes i = InfoHeader(size, size * 2, 8, 1);
    i.D(colour);
    // The zero bytes are both pixels, all naming colour 0, and a mask that clears nothing. For
    // size 32 that is 1024 + 128 bytes. The sum holds for 32 and 16 only because their colour rows
    // need no padding and a mask row fits in four bytes.
    i.b.resize(i.b.size() + size_t(size) * size + size_t(size) * 4, 0);
    return i.b;
}

class IconLoading : public ::testing::Test {
protected:
    // Types 3 and 14 are single icons and icon groups, and a group names its images by id. Id 7 is
    // never added, image 3 is too short for a header, and BADGROUP stops before its count, so
    // these give the failures that FailuresGiveNullAndACause expects.
    void SetUp() override {
        ResBuilder b;
        b.Add(uint16_t(3), uint16_t(1), 0x409, SolidImage(32, 0x112233));
        b.Add(uint16_t(3), uint16_t(2), 0x409, SolidImage(16, 0x445566));
        b.Add(uint16_t(3), uint16_t(3), 0x409, {1, 2, 3});
        b.Add(uint16_t(14), uint16_t(200), 0x409, Group({{32, 0, 8, 1}, {16, 0, 8, 2}}));
        b.Add(uint16_t(14), u"MISSINGIMAGE", 0x409, Group({{32, 0, 8, 7}}));
        b.Add(uint16_t(14), u"BADIMAGE", 0x409, Group({{32, 0, 8, 3}}));
        b.Add(uint16_t(14), u"BADGROUP", 0x409, {0, 0, 1, 0});
        module = kernel::LoadModuleFromRes(b.Bytes().data(), b.Bytes().size());
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { kernel::UnloadModule(module); }
    HMODULE module = nullptr;
};

TEST_F(IconLoading, LoadsTheStandardSizeAndSharesTheHandle) {
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(200));
    ASSERT_NE(icon, nullptr);
    // "#200" is the string form of the integer name 200, so it must reach the same group and give
    // the same handle.
    EXPECT_EQ(LoadIconA(module, "#200"), icon);
    const user::IconImage* image = user::FindIcon(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->argb[0], 0xFF112233u);

    auto small = user::IconImageForSize(icon, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small->argb[0], 0xFF445566u);
    auto direct = user::LoadGroupIconImage(module, MAKEINTRESOURCEA(200), 16);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->argb, small->argb);

    // Once its module is gone the icon keeps its image but has no other sizes.
    kernel::UnloadModule(module);
    EXPECT_NE(user::FindIcon(icon), nullptr);
    EXPECT_FALSE(user::IconImageForSize(icon, 16));
}

TEST_F(IconLoading, FailuresGiveNullAndACause) {
    struct Case {
        const char* what;
        LPCSTR name;
        DWORD error;
    };
    const Case cases[] = {
        {"no such group", MAKEINTRESOURCEA(201), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"group naming a missing image", "MissingImage", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"malformed image", "BadImage", ERROR_INVALID_DATA},
        {"malformed group", "BadGroup", ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        // Neighbouring cases expect the same error, so without this reset one could pass on the
        // code left by the case before it.
        SetLastError(0);
        EXPECT_EQ(LoadIconA(module, c.name), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_FALSE(user::LoadGroupIconImage(module, c.name, 32)) << c.what;
    }
    EXPECT_EQ(user::FindIcon(HICON(uintptr_t(0x1234))), nullptr);
    EXPECT_EQ(user::FindIcon(nullptr), nullptr);
    EXPECT_FALSE(user::IconImageForSize(nullptr, 16));
}

TEST(SystemIcons, ApplicationIconAndArrowCursor) {
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), application);
    const user::IconImage* image = user::FindIcon(application);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->argb.size(), 32u * 32u);
    auto large = user::IconImageForSize(application, 48);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width, 48);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    // Cursor handles are not icons to FindIcon, even though both come from system resources.
    EXPECT_EQ(user::FindIcon(arrow), nullptr);

    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
