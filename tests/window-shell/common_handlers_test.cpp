// The shared handlers: key limits and toggles, and a star pool that can be released twice.
#include <gtest/gtest.h>
#include <windows.h>

#include "common_handlers.h"
#include "star_pool.h"

StarSettings starSettings = {2, 1, 0};

namespace {

class ControlKeys : public ::testing::Test {
protected:
    // The settings are global, so each test starts again from speed 2 with streaks on.
    void SetUp() override { starSettings = {2, 1, 0}; }
    void Press(WPARAM key, int times = 1) {
        for (int i = 0; i < times; ++i) EXPECT_EQ(HandleControlKey(NULL, key), 0);
    }
};

TEST_F(ControlKeys, SpeedStaysWithinItsLimits) {
    starSettings.speed = 1;
    Press(VK_NEXT);
    EXPECT_EQ(starSettings.speed, 1u);
    // Nine presses go from 1 exactly to 10, and the tenth must change nothing. The three steps
    // down then land on 7, which shows that the blocked press was not remembered.
    Press(VK_PRIOR, 9);
    EXPECT_EQ(starSettings.speed, 10u);
    Press(VK_PRIOR);
    EXPECT_EQ(starSettings.speed, 10u);
    Press(VK_NEXT, 3);
    EXPECT_EQ(starSettings.speed, 7u);
}

TEST_F(ControlKeys, TrailKeyTogglesStreaksAndOtherKeysChangeNothing) {
    Press(TRAIL_KEY);
    EXPECT_EQ(starSettings.trailsOn, 0);
    Press(TRAIL_KEY);
    EXPECT_EQ(starSettings.trailsOn, 1);
    // These are virtual key codes, not characters: the value of 't' is the code of F5.
    for (WPARAM key : {WPARAM('t'), WPARAM(VK_SHIFT), WPARAM(VK_RETURN), WPARAM(VK_UP), WPARAM(0x55)})
        Press(key);
    EXPECT_EQ(starSettings.speed, 2u);
    EXPECT_EQ(starSettings.trailsOn, 1);
    EXPECT_EQ(starSettings.respawnMarker, 0);
}

TEST(StarPoolLifetime, AllocatesAZeroFilledLockedBlock) {
    AllocateStarPool();
    ASSERT_NE(starPool, nullptr);
    EXPECT_EQ(GlobalSize(starPoolHandle), sizeof(StarPool));
    const BYTE* bytes = reinterpret_cast<const BYTE*>(starPool);
    for (size_t i = 0; i < sizeof(StarPool); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    ReleaseStarPool();
}

TEST(StarPoolLifetime, SecondReleaseFreesNothing) {
    AllocateStarPool();
    // The release clears the global handle, so a copy is needed to ask about the freed block.
    HGLOBAL pool = starPoolHandle;
    ReleaseStarPool();
    EXPECT_EQ(starPool, nullptr);
    EXPECT_EQ(starPoolHandle, nullptr);
    EXPECT_EQ(GlobalSize(pool), 0u) << "the pool's block is freed";

    // A new block may be given the handle just freed. If the second release still used the old
    // value, it could free this block, and its size would no longer be 64.
    HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 64);
    ReleaseStarPool();
    EXPECT_EQ(GlobalSize(other), 64u) << "a second release must not free another block";
    GlobalFree(other);
}

}  // namespace
