/*
 * Pins the generator to a fixed sequence from state 0. The bound passed in shapes only the result,
 * which is the new state modulo the bound, and has no influence on the states that follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "random_generator.h"

namespace {

const DWORD STATES_AFTER_CALL[] = {0x80000003, 0xC0000025, 0xE0000188, 0x70001017, 0x7800A91B, 0x1C0731A1};

TEST(NextRandom, StatesFollowTheTableWhateverTheBounds) {
    const std::vector<std::vector<DWORD>> boundSequences = {
        {1, 1, 1, 1, 1, 1},
        {400, 300, 400, 300, 400, 300},
        {0xFFFFFFFF, 7, 2, 1000000, 3, 0x80000000},
    };
    for (const std::vector<DWORD>& bounds : boundSequences) {
        RandomState = 0;
        for (size_t call = 0; call < bounds.size(); call++) {
            DWORD result = NextRandom(bounds[call]);
            EXPECT_EQ(RandomState, STATES_AFTER_CALL[call]) << "call " << call + 1;
            EXPECT_EQ(result, STATES_AFTER_CALL[call] % bounds[call]) << "call " << call + 1;
        }
    }
}

TEST(NextRandom, FirstThreeRespawnsOfA400By300Frame) {
    RandomState = 0;
    const DWORD expected[] = {51, 109, 376, 211, 11, 5};
    // Even calls draw x below 400, odd calls y below 300: 0x80000003 % 400 = 51, then 0xC0000025 %
    // 300 = 109.
    for (int call = 0; call < 6; call++)
        EXPECT_EQ(NextRandom(call % 2 ? 300 : 400), expected[call]) << "call " << call + 1;
}

}  // namespace
