/*
 * Checks the handles, lock counts and error codes of the GlobalAlloc family. Movable blocks go
 * through lock, unlock and free, fixed blocks serve as their own address, and freed, foreign or
 * empty blocks show how each call reports failure.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, MovableBlockIsZeroFilledAndCountsLocks) {
    HGLOBAL block = GlobalAlloc(GHND, 28000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 28000u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (size_t i = 0; i < 28000; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0x5A, 28000);
    EXPECT_EQ(GlobalLock(block), bytes);  // second lock, same memory

    // Two locks need two unlocks. The first leaves a count of 1 and returns TRUE; the second
    // reaches 0 and returns FALSE with ERROR_SUCCESS, so FALSE alone is no error. Only the third
    // is one.
    EXPECT_TRUE(GlobalUnlock(block));  // still locked once
    // A nonzero value set beforehand proves that GlobalUnlock itself clears the last error.
    SetLastError(123);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(static_cast<uint8_t*>(block)[15], 0);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, StaleAndForeignHandlesFail) {
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 8);
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_EQ(GlobalFree(movable), nullptr);
    ASSERT_EQ(GlobalFree(fixed), nullptr);
    int local = 0;
    for (HGLOBAL h : {movable, fixed, HGLOBAL(&local), HGLOBAL(nullptr)}) {
        SetLastError(0);
        // GlobalFree hands the handle back on failure. For the null handle that looks just like
        // success, so only the last error tells them apart.
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_FALSE(GlobalUnlock(h));
        EXPECT_EQ(GlobalSize(h), 0u);
    }
    // A new block in the freed slot gets a new handle; the old one stays dead.
    HGLOBAL reused = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(reused, movable);
    EXPECT_EQ(GlobalLock(movable), nullptr);
    GlobalFree(reused);
}

TEST(GlobalMemory, EmptyAndOversizedRequests) {
    // A movable block of size zero has a valid handle but no memory: it cannot be locked, yet it
    // must still be freed.
    HGLOBAL discarded = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(discarded, nullptr);
    EXPECT_EQ(GlobalLock(discarded), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISCARDED));
    EXPECT_EQ(GlobalSize(discarded), 0u);
    EXPECT_EQ(GlobalFree(discarded), nullptr);

    HGLOBAL fixedEmpty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(fixedEmpty, nullptr);
    EXPECT_EQ(GlobalFree(fixedEmpty), nullptr);

    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(0x80000000u)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

}  // namespace
