// The Windows build's programs: 32-bit GUI executables for Intel 80386 that carry the same
// compiled resources as the native build embeds. Skipped where there is no Windows build.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "kernel/module.h"
#include "res_file.h"
#include "program_res.h"

namespace {

uint32_t Read(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}

TEST(WindowsPrograms, AreGuiExecutablesWithTheirResources) {
    const std::string bin = STARFIELD_WINDOWS_BIN;
    if (bin.empty()) GTEST_SKIP() << "no Windows build configured";
    int found = 0;
    for (const ProgramRes& p : kProgramRes) {
        SCOPED_TRACE(p.name);
        std::ifstream file(bin + "/" + p.name + ".exe", std::ios::binary);
        if (!file) continue;
        ++found;
        std::vector<uint8_t> exe((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(exe.size(), 0x40u);
        ASSERT_EQ(Read(exe, 0, 2), 0x5A4Du);  // "MZ"
        size_t pe = Read(exe, 0x3C, 4);
        ASSERT_EQ(Read(exe, pe, 4), 0x00004550u);  // "PE\0\0"
        EXPECT_EQ(Read(exe, pe + 4, 2), 0x014Cu);  // Intel 80386
        size_t optional = pe + 24;
        EXPECT_EQ(Read(exe, optional, 2), 0x010Bu);  // PE32
        EXPECT_EQ(Read(exe, optional + 68, 2), 2u);  // the Windows GUI subsystem

        // Every resource's data sits in the executable byte for byte.
        auto entries = kernel::ParseResFile(p.res, p.size);
        ASSERT_TRUE(entries);
        for (const kernel::ResEntry& e : *entries) {
            const uint8_t* data = p.res + e.dataOffset;
            EXPECT_NE(std::search(exe.begin(), exe.end(), data, data + e.dataSize), exe.end())
                << "resource of type " << e.type.ordinal << " not in the executable";
        }
    }
    if (found == 0) GTEST_SKIP() << "no programs in " << bin;
}

}  // namespace
