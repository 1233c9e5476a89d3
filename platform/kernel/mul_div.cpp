// MulDiv: a 64-bit product divided with rounding half away from zero, as Windows does;
// -1 for a zero divisor or a quotient beyond plus or minus INT_MAX (INT_MIN counts as
// overflow there too).
#include <windows.h>

#include <climits>
#include <cstdint>

extern "C" int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = int64_t(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
    uint64_t divisor = denominator < 0 ? uint64_t(-int64_t(denominator)) : uint64_t(denominator);
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > uint64_t(INT_MAX)) return -1;
    return negative ? int(-int64_t(quotient)) : int(quotient);
}
