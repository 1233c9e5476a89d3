// A long run of one program on the headless display under a storm of random keys: the
// steering keys, keys it ignores, Alt and Ctrl combinations and auto-repeat. Its GDI objects
// and resident memory stay where they were after the first 10,000 fetches, its speed stays
// within its bounds, and Esc still ends it with exit code 0. Compiled once per program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "program_entry.h"
#include "star_pool.h"
#include "testing/harness.h"

namespace {

constexpr uint64_t kFirstLook = 10000;
constexpr uint64_t kLastLook = SOAK_FETCHES;
constexpr int kStormKeys = 100000;
// Allocator noise; a leak of a few bytes per frame or key is far above it.
constexpr uint64_t kResidentSlackBytes = 1 << 20;

uint64_t ResidentBytes() {
    unsigned long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm && std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
    if (statm) std::fclose(statm);
    return uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE));
}

void ReportAt(const std::string& when) {
    harness::Report(when + ".objects", GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    harness::Report(when + ".resident", ResidentBytes());
    harness::Report(when + ".speed", starSettings.speed);
    harness::Report(when + ".paints", harness::PaintCount(harness::MainWindow()));
    harness::Report(when + ".clock", harness::Clock());
}

// Never Esc or F4, so nothing in the storm ends the program; Enter is in it, which a
// dialog's keyboard interface turns into IDOK.
void ScriptKeyStorm() {
    const UINT keys[] = {VK_PRIOR, VK_NEXT,  'T',       VK_PRIOR, VK_NEXT,  'T',        'A',     'Z',
                         '5',      VK_SPACE, VK_RETURN, VK_TAB,   VK_HOME,  VK_END,     VK_LEFT, VK_UP,
                         VK_F1,    VK_F10,   VK_F12,    VK_BACK,  VK_SHIFT, VK_CONTROL, VK_MENU};
    std::mt19937 random(11);
    std::uniform_int_distribution<uint64_t> fetch(20, kLastLook - 1);
    std::uniform_int_distribution<size_t> key(0, std::size(keys) - 1);
    std::uniform_int_distribution<int> roll(0, 99);
    for (int n = 0; n < kStormKeys;) {
        const harness::When when = harness::AtFetch(fetch(random));
        const UINT virtualKey = keys[key(random)];
        const int modifier = roll(random), kind = roll(random);
        harness::Modifiers modifiers;
        modifiers.alt = modifier < 15;
        modifiers.control = modifier >= 15 && modifier < 30;
        modifiers.shift = modifier >= 30 && modifier < 40;
        if (kind < 40) {
            harness::PressKey(when, virtualKey, modifiers);
            n += 2;
        } else if (kind < 60) {
            // A held key with its modifiers held around it, as a user holds Alt or Ctrl.
            const UINT held[] = {VK_MENU, VK_CONTROL, VK_SHIFT};
            const bool with[] = {modifiers.alt, modifiers.control, modifiers.shift};
            for (int m = 0; m < 3; ++m)
                if (with[m]) harness::KeyDown(when, held[m]);
            harness::KeyDown(when, virtualKey);
            for (int repeat = 0; repeat < 3; ++repeat) harness::KeyRepeat(when, virtualKey);
            harness::KeyUp(when, virtualKey);
            for (int m = 0; m < 3; ++m)
                if (with[m]) harness::KeyUp(when, held[m]);
            n += 5 + 2 * (with[0] + with[1] + with[2]);
        } else if (kind < 80) {
            harness::KeyDown(when, virtualKey);  // a release that never comes
            n += 1;
        } else {
            harness::KeyUp(when, virtualKey);  // a release of nothing held
            n += 1;
        }
    }
}

uint64_t Number(const harness::ChildResult& run, const std::string& key) {
    return std::stoull("0" + run.Value(key));
}

TEST(Soak, KeyStormLeavesObjectsMemoryAndSpeedSteadyAndEscStillEnds) {
    harness::ChildResult run = harness::RunInChild(
        [] {
            ScriptKeyStorm();
            harness::RunAtFetch(kFirstLook, [] { ReportAt("first"); });
            harness::RunAtFetch(kLastLook, [] { ReportAt("last"); });
            harness::PressKey(harness::AtFetch(kLastLook), VK_ESCAPE);
            harness::StopAtFetch(kLastLook + 100, [] {});  // still running: Esc did not end it
            ProgramEntry();
        },
        590);
    EXPECT_FALSE(run.stopped) << "Esc after the storm did not end the program";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errorOutput, "");
    ASSERT_FALSE(run.Value("last.objects").empty()) << "the program ended before the last look";

    EXPECT_NE(Number(run, "first.objects"), 0u);
    EXPECT_EQ(Number(run, "last.objects"), Number(run, "first.objects"));
    EXPECT_LE(Number(run, "last.resident"), Number(run, "first.resident") + kResidentSlackBytes);
    for (const char* when : {"first", "last"}) {
        EXPECT_GE(Number(run, std::string(when) + ".speed"), uint64_t(MIN_SPEED)) << when;
        EXPECT_LE(Number(run, std::string(when) + ".speed"), uint64_t(MAX_SPEED)) << when;
    }
    std::printf(
        "fetches %llu, paints %llu, virtual clock %llu ms; GDI objects %llu then %llu; resident %llu then "
        "%llu bytes\n",
        (unsigned long long)kLastLook, (unsigned long long)Number(run, "last.paints"),
        (unsigned long long)Number(run, "last.clock"), (unsigned long long)Number(run, "first.objects"),
        (unsigned long long)Number(run, "last.objects"), (unsigned long long)Number(run, "first.resident"),
        (unsigned long long)Number(run, "last.resident"));
}

}  // namespace
