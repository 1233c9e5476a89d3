// A bitmap the process has no memory for fails as on Windows: NULL with
// ERROR_NOT_ENOUGH_MEMORY, and the GDI goes on working. Run in a child process
// whose address space is capped just above what it uses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapWorks = false;  // the sanitizer reserves terabytes up front
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

unsigned long AddressSpaceBytes() {
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm && std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    if (statm) std::fclose(statm);
    return pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
}

// What the child found, as its exit code.
enum Outcome { kAsWindows = 0, kGotABitmap = 1, kWrongError = 2, kGdiBroken = 3, kNoCap = 4, kThrew = 5 };

int TryABitmapTooLargeForMemory() {
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = AddressSpaceBytes() + (64ul << 20);
    if (setrlimit(RLIMIT_AS, &cap) != 0) return kNoCap;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return kGdiBroken;
    SetLastError(0);
    // 8192 x 8192 is the largest size the runtime accepts: 256 MiB of pixels.
    HBITMAP huge = CreateCompatibleBitmap(dc, 8192, 8192);
    if (huge) return kGotABitmap;
    if (GetLastError() != ERROR_NOT_ENOUGH_MEMORY) return kWrongError;
    HBITMAP small = CreateCompatibleBitmap(dc, 16, 16);
    if (!small || !SelectObject(dc, small)) return kGdiBroken;
    return kAsWindows;
}

TEST(BitmapMemory, ABitmapBeyondFreeMemoryIsNullWithNotEnoughMemory) {
    if (!kAddressSpaceCapWorks) GTEST_SKIP() << "an address space cap cannot be set under the sanitizer";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int outcome = kThrew;
        try {
            outcome = TryABitmapTooLargeForMemory();
        } catch (...) {}
        _exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kAsWindows);
}

}  // namespace
