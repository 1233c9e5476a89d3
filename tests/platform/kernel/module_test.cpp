/*
 * Builds resource modules from bytes in memory and looks resources up through the Win32 calls.
 * ResBuilder produces the bytes, the fixture's Load turns them into a module and remembers it, and
 * Text follows a found resource to its data so that tests can compare plain strings. The cases
 * cover name and type matching, the error for each failed step, the order in which languages are
 * tried, and handles used with the wrong or an unloaded module. The last tests need no fixture:
 * they try junk bytes and the executable's own module.
 */
#include "kernel/module.h"

#include <gtest/gtest.h>

#include <cstring>

#include "res_builder.h"

using kernel::LoadModuleFromRes;
using kernel::UnloadModule;
using kerneltest::ResBuilder;

namespace {

// The low 10 bits of a language id are the primary language and the bits above are the
// sublanguage. Thus 0x409 and 0x809 share the primary language 0x009, and 0x40C reduces to 0x00C.
constexpr WORD kEnglishUS = 0x409, kEnglishUK = 0x809, kEnglishNeutral = 0x009, kGerman = 0x407,
               kFrenchNeutral = 0x0C, kNeutral = 0;

// A module that lives for one test.
class ModuleFixture : public ::testing::Test {
protected:
    // A failed load is returned as null and not recorded, so the test has to check for it.
    HMODULE Load(const ResBuilder& builder) {
        HMODULE m = LoadModuleFromRes(builder.Bytes().data(), builder.Bytes().size());
        if (m) loaded_.push_back(m);
        return m;
    }
    // A test may already have unloaded one of these modules; unloading it again just returns
    // FALSE.
    void TearDown() override {
        for (HMODULE m : loaded_) UnloadModule(m);
    }

private:
    std::vector<HMODULE> loaded_;
};

std::string Text(HMODULE module, HRSRC resource) {
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return data ? std::string(data, SizeofResource(module, resource)) : std::string("<none>");
}

// The terminating zero is left out, so "template" is stored as 8 bytes.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST_F(ModuleFixture, FindsByOrdinalByNameWithoutCaseAndByNumberString) {
    HMODULE m = Load(ResBuilder()
                         .Add(uint16_t(5), u"MYDIALOG", kEnglishUS, Bytes("dialog"))
                         .Add(uint16_t(14), uint16_t(200), kEnglishUS, Bytes("group"))
                         .Add(u"CUSTOM", u"Thing", kEnglishUS, Bytes("custom")));
    ASSERT_NE(m, nullptr);
    // FindResourceA takes the name before the type, whereas FindResourceExA takes the type before
    // the name. RT_DIALOG is ordinal 5 and RT_GROUP_ICON is 14, the numbers stored above.
    EXPECT_EQ(Text(m, FindResourceA(m, "MyDialog", RT_DIALOG)), "dialog");
    EXPECT_EQ(Text(m, FindResourceA(m, "mydialog", MAKEINTRESOURCEA(5))), "dialog");
    EXPECT_EQ(Text(m, FindResourceA(m, MAKEINTRESOURCEA(200), RT_GROUP_ICON)), "group");
    // A '#' followed by decimal digits stands for an ordinal, so these strings find the same
    // record as the numeric form.
    EXPECT_EQ(Text(m, FindResourceA(m, "#200", "#14")), "group");
    EXPECT_EQ(Text(m, FindResourceA(m, "THING", "custom")), "custom");
    EXPECT_EQ(Text(m, FindResourceExA(m, RT_DIALOG, "MYDIALOG", kEnglishUS)), "dialog");
}

TEST_F(ModuleFixture, FailedLookupsNameTheirCause) {
    HMODULE m = Load(ResBuilder().Add(uint16_t(5), u"MYDIALOG", kEnglishUS, Bytes("dialog")));
    // A builder with nothing added still yields the opening header, which makes a valid module
    // without resources.
    HMODULE empty = Load(ResBuilder());
    struct Case {
        const char* what;
        HMODULE module;
        LPCSTR type, name;
        WORD language;
        DWORD error;
    };
    // Each case breaks one step of the search, which goes from type to name to language, and the
    // error names the step that failed. The string "5" is not ordinal 5, and "#5x" does not count
    // as a number, so both miss at the type.
    const Case cases[] = {
        {"unknown type", m, RT_GROUP_ICON, MAKEINTRESOURCEA(200), kNeutral, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"unknown name", m, RT_DIALOG, "OTHER", kNeutral, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"name that only starts alike", m, RT_DIALOG, "MYDIALOGX", kNeutral, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"prefix of the name", m, RT_DIALOG, "MYDIAL", kNeutral, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"string where an ordinal is stored", m, "5", "MYDIALOG", kNeutral, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"malformed number string", m, "#5x", "MYDIALOG", kNeutral, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"other language", m, RT_DIALOG, "MYDIALOG", kGerman, ERROR_RESOURCE_LANG_NOT_FOUND},
        {"module without resources", empty, RT_DIALOG, "MYDIALOG", kNeutral, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"not a module", HMODULE(uintptr_t(0x1234)), RT_DIALOG, "MYDIALOG", kNeutral, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an error left by the previous one cannot pass for this
        // one's.
        SetLastError(0);
        EXPECT_EQ(FindResourceExA(c.module, c.type, c.name, c.language), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST_F(ModuleFixture, LanguageChoice) {
    struct Case {
        const char* what;
        std::vector<WORD> stored;  // one resource per language, named after its index
        WORD requested;
        std::string found;  // "" = not found
    };
    // Windows' choices, as Wine makes them with an English (US) user interface.
    const Case cases[] = {
        {"exact match wins", {kGerman, kEnglishUS, kNeutral}, kGerman, "0"},
        {"neutral request takes the neutral language first", {kEnglishUS, kNeutral}, kNeutral, "1"},
        {"neutral request then takes the user language", {kGerman, kEnglishUS}, kNeutral, "1"},
        {"neutral request then takes neutral English", {kGerman, kEnglishNeutral}, kNeutral, "1"},
        {"neutral request takes no other English", {kEnglishUK, kGerman}, kNeutral, "1"},
        {"neutral request falls back to the lowest id", {kGerman, kFrenchNeutral}, kNeutral, "1"},
        {"default-sublanguage request counts as neutral", {kGerman, kNeutral}, 0x400, "1"},
        {"specific request takes its neutral sublanguage", {kGerman, kFrenchNeutral}, 0x040C, "1"},
        {"specific request then takes the neutral language", {kNeutral, kGerman}, kEnglishUS, "0"},
        {"specific request takes no other language", {kGerman, kEnglishUK}, kEnglishUS, ""},
    };
    for (const Case& c : cases) {
        ResBuilder builder;
        // All records share one type and name and differ only in language. The data is the index
        // as text, so the string found tells which language was chosen: with German and neutral
        // French stored, "1" means 0x0C beat 0x407 as the lower id.
        for (size_t i = 0; i < c.stored.size(); ++i)
            builder.Add(uint16_t(6), uint16_t(1), c.stored[i], Bytes(std::to_string(i).c_str()));
        HMODULE m = Load(builder);
        ASSERT_NE(m, nullptr) << c.what;
        HRSRC r = FindResourceExA(m, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(1), c.requested);
        EXPECT_EQ(r ? Text(m, r) : "", c.found) << c.what;
    }
}

TEST_F(ModuleFixture, ResourceHandlesAreCheckedAgainstTheirModule) {
    ResBuilder builder;
    builder.Add(uint16_t(5), uint16_t(101), kEnglishUS, Bytes("template"));
    // Both modules come from identical bytes, so only their identity can tell the resource handles
    // apart.
    HMODULE a = Load(builder);
    HMODULE b = Load(builder);
    HRSRC inA = FindResourceA(a, MAKEINTRESOURCEA(101), RT_DIALOG);
    ASSERT_NE(inA, nullptr);
    EXPECT_EQ(SizeofResource(a, inA), 8u);
    // A resource handle is good only with the module it was found in, even though the other module
    // holds the same resource.
    EXPECT_EQ(LoadResource(b, inA), nullptr);
    EXPECT_EQ(SizeofResource(b, inA), 0u);
    EXPECT_EQ(LoadResource(a, HRSRC(uintptr_t(0xdead))), nullptr);
    EXPECT_EQ(kernel::ResourceData(a, inA).size, 8u);

    // From here on the module handle and the resource handle found in it must both be refused,
    // while the twin module keeps working.
    ASSERT_TRUE(UnloadModule(a));
    EXPECT_FALSE(UnloadModule(a));
    SetLastError(0);
    EXPECT_EQ(LoadResource(a, inA), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(kernel::ResourceData(a, inA).data, nullptr);
    EXPECT_EQ(FindResourceA(a, MAKEINTRESOURCEA(101), RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceA(b, MAKEINTRESOURCEA(101), RT_DIALOG), nullptr);
}

TEST(Module, MalformedBytesMakeNoModule) {
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    SetLastError(0);
    EXPECT_EQ(LoadModuleFromRes(junk, sizeof junk), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

// This test executable embeds no resources: its own module exists and has none.
TEST(Module, OwnModuleWithoutEmbeddedResources) {
    HMODULE own = GetModuleHandleA(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), own);
    // The program's own module cannot be unloaded, unlike one made by LoadModuleFromRes.
    EXPECT_FALSE(UnloadModule(own));
    SetLastError(0);
    // A null module means the executable itself, so this searches the same module as own.
    EXPECT_EQ(FindResourceA(nullptr, "MYDIALOG", RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

}  // namespace
