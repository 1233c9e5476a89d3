/*
 * Mixes a multiplied, rotated copy back into one shared 32-bit state.
 */
#include "random_generator.h"

DWORD RandomState = 0;

DWORD NextRandom(DWORD bound) {
    DWORD t = RandomState * 23 + 7;
    t = (t >> 1) | (t << 31);
    RandomState ^= t;
    return RandomState % bound;
}
