/*
 * Feeds ParseResFile well-formed, shortened and damaged .res images and checks what it returns.
 * ResBuilder makes the good images, and the damaged ones are mostly copies of TwoRecords with one
 * field overwritten through PutDword. Parsed entries give offsets into the input bytes, so the
 * tests keep that buffer and look the data up in it. A rejected image gives an empty result, while
 * a file holding only its opening header gives an empty list.
 */
#include "res_file.h"

#include <gtest/gtest.h>

#include <set>

#include "res_builder.h"

using kernel::ParseResFile;
using kerneltest::ResBuilder;

namespace {

// Counting up from a chosen first byte lets a test recognise whose data an offset points to: 1 for
// the first record, 50 for the second.
std::vector<uint8_t> Data(size_t n, uint8_t first = 1) {
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t(first + i);
    return d;
}

// Writes the lowest byte first, as the format stores it. An offset beyond the buffer throws
// instead of writing outside it.
void PutDword(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
}

// Two records after the opening header: an ordinal-named one with 5 bytes (padded to 8)
// and a string-named one.
std::vector<uint8_t> TwoRecords() {
    return ResBuilder()
        .Add(uint16_t(5), u"MYDIALOG", 0x409, Data(5))
        .Add(uint16_t(14), uint16_t(200), 0x409, Data(6, 50))
        .Bytes();
}

TEST(ResFile, ReadsOrdinalAndStringKeysAndDataPlacement) {
    std::vector<uint8_t> bytes = TwoRecords();
    auto entries = ParseResFile(bytes.data(), bytes.size());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    const kernel::ResEntry& dialog = (*entries)[0];
    EXPECT_TRUE(dialog.type.isOrdinal);
    EXPECT_EQ(dialog.type.ordinal, 5);
    EXPECT_FALSE(dialog.name.isOrdinal);
    EXPECT_EQ(dialog.name.text, u"MYDIALOG");
    EXPECT_EQ(dialog.language, 0x409);
    EXPECT_EQ(dialog.memoryFlags, 0x1030);
    // The size is the real one, 5, and not the 8 bytes that the padded data occupies.
    EXPECT_EQ(dialog.dataSize, 5u);
    EXPECT_EQ(dialog.dataOffset % 4, 0u);
    EXPECT_EQ(bytes[dialog.dataOffset], 1);
    const kernel::ResEntry& group = (*entries)[1];
    EXPECT_TRUE(group.name.isOrdinal);
    EXPECT_EQ(group.name.ordinal, 200);
    EXPECT_EQ(group.dataSize, 6u);
    EXPECT_EQ(bytes[group.dataOffset], 50);
    // Six bytes of data are padded to eight, which leaves two bytes at the very end.
    EXPECT_EQ(group.dataOffset + group.dataSize, bytes.size() - 2);  // padding after the data
}

TEST(ResFile, OpeningHeaderAloneIsAnEmptyFile) {
    std::vector<uint8_t> bytes = ResBuilder().Bytes();
    auto entries = ParseResFile(bytes.data(), bytes.size());
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->empty());
}

// Cutting the file anywhere leaves a valid file only at a record's end, with all, some or
// none of its padding; every other length is rejected, and nothing is read past the cut.
TEST(ResFile, TruncationIsAcceptedOnlyAtRecordEnds) {
    std::vector<uint8_t> bytes = TwoRecords();
    auto full = ParseResFile(bytes.data(), bytes.size());
    ASSERT_TRUE(full);
    // The opening header alone, 32 bytes, is already a complete file.
    std::set<size_t> ends = {32};
    for (const kernel::ResEntry& e : *full) {
        // Adds each length from the end of the data up to the next multiple of 4. The first
        // record's data starts at 32 + 48 = 80 and is 5 bytes long, so 85, 86, 87 and 88 are
        // accepted.
        for (size_t end = e.dataOffset + e.dataSize; end <= ((e.dataOffset + e.dataSize + 3) & ~size_t(3));
             ++end)
            ends.insert(end);
    }
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Each cut gets its own allocation, so a memory checker can notice a read beyond it;
        // shortening the length over the full buffer would hide that.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        auto entries = ParseResFile(cut.data(), cut.size());
        EXPECT_EQ(entries.has_value(), ends.count(n) == 1) << "length " << n;
    }
}

TEST(ResFile, RejectsDamagedFiles) {
    const std::vector<uint8_t> good = TwoRecords();
    const size_t second = 32;  // offset of the first real record
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Applies one change to a fresh copy, so each case has a single fault and the good image stays
    // intact.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    std::vector<uint8_t> noOpening(good.begin() + 32, good.end());
    std::vector<uint8_t> trailing = good;
    // Six bytes are too few for even the two size fields of another record.
    trailing.insert(trailing.end(), {0, 0, 0, 0, 1, 0});
    std::vector<uint8_t> duplicate = ResBuilder()
                                         .Add(uint16_t(3), uint16_t(1), 0x409, Data(4))
                                         .Add(uint16_t(3), uint16_t(1), 0x409, Data(4))
                                         .Bytes();
    // Each name takes 6 bytes with its terminator, 12 together, so no padding zeros follow that
    // could end the string by accident.
    std::vector<uint8_t> unterminated = ResBuilder().Add(u"AB", u"CD", 0, Data(4)).Bytes();
    // The name "CD" and its terminator fill the header up to its fixed fields; drop the
    // terminators by overwriting them with letters.
    for (size_t i = second + 8; i < second + 8 + 12; i += 2)
        if (unterminated[i] == 0 && unterminated[i + 1] == 0) unterminated[i] = 'X';
    // In the first real record the data size is at offset 32 and the header size, normally 48, at
    // 36. A header size of 32 leaves 8 bytes for names that need 22. 0xFFFFFFFC is a multiple of
    // 4, so the alignment check cannot catch it, and added to offset 32 in 32 bits it would wrap
    // to 28. A data size of 0xFFFFFFFF would likewise wrap when rounded up to 4.
    Case cases[] = {
        {"no opening header", noOpening},
        {"opening header of the wrong size", with([](auto& b) { PutDword(b, 4, 36); })},
        {"header smaller than its fixed fields", with([&](auto& b) { PutDword(b, second + 4, 28); })},
        {"header size not DWORD-aligned", with([&](auto& b) { PutDword(b, second + 4, 50); })},
        {"header running past the end", with([&](auto& b) { PutDword(b, second + 4, 0x10000); })},
        {"header size overflowing", with([&](auto& b) { PutDword(b, second + 4, 0xFFFFFFFC); })},
        {"data running past the end", with([&](auto& b) { PutDword(b, second, 0x1000); })},
        {"data size overflowing", with([&](auto& b) { PutDword(b, second, 0xFFFFFFFF); })},
        {"names running into the fixed fields", with([&](auto& b) { PutDword(b, second + 4, 32); })},
        {"unterminated names", unterminated},
        {"bytes after the last record", trailing},
        {"same type, name and language twice", duplicate},
        {"empty input", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseResFile(c.bytes.data(), c.bytes.size())) << c.what;
    // A null pointer with length zero must be rejected without being read.
    EXPECT_FALSE(ParseResFile(nullptr, 0));
}

}  // namespace
