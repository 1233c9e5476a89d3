/*
 * Runs MulDiv over a table of products and quotients, covering rounding, signs, division by zero
 * and results at the edge of the int range.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Expected values are Windows', as Wine computes them.
TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // Halves move away from zero: 249 * 6 / 4 is 373.5 and gives 374, and -3 / 2 gives -2. INT_MIN
    // as the number fails even when divided by 1. A result of -1 is ambiguous, since -1 * 1 / 2
    // also rounds to it.
    const Case cases[] = {
        {324, 6, 4, 486},     {192, 13, 8, 312},
        {249, 6, 4, 374},     {159, 13, 8, 258},
        {270, 6, 4, 405},     {138, 13, 8, 224},
        {1, 1, 2, 1},         {-1, 1, 2, -1},
        {1, -1, 2, -1},       {-1, -1, 2, 1},
        {1, 1, -2, -1},       {5, 1, 3, 2},
        {4, 1, 3, 1},         {-5, 1, 3, -2},
        {7, 0, 3, 0},         {5, 3, 0, -1},
        {0, 0, 0, -1},        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, -1},  {-INT_MAX, 1, 1, -INT_MAX},
        {INT_MAX, 2, 1, -1},  {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, -1, -1}, {65536, 65536, 65536, 65536},
        {-3, 1, 2, -2},       {3, 1, -2, -2},
        {-3, -1, -2, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
