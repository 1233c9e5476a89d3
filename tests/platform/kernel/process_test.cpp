/*
 * Checks how a command line is assembled from arguments and how ExitProcess ends the program. The
 * exit tests run in child processes, where registered handlers write to stderr and the parent
 * compares that text and the exit code.
 */
#include "kernel/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

TEST(CommandLine, QuotesAsTheWindowsParserReadsBack) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{"prog"}, "prog"},
        {{"prog", "a", "b"}, "prog a b"},
        {{"/path with space/prog", "x"}, "\"/path with space/prog\" x"},
        {{"prog", ""}, "prog \"\""},
        {{"prog", "say \"hi\""}, "prog \"say \\\"hi\\\"\""},
        {{"prog", "a\\b"}, "prog a\\b"},
        {{"prog", "tab\there"}, "prog \"tab\there\""},
        {{"prog", "end\\ dir\\"}, "prog \"end\\ dir\\\\\""},
        {{"prog", "q\\\"x"}, "prog \"q\\\\\\\"x\""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kernel::CommandLineFromArguments(c.arguments), c.line);
}

TEST(CommandLine, StartsWithThisProgramAndStaysTheSameString) {
    LPSTR line = GetCommandLineA();
    ASSERT_NE(line, nullptr);
    // This ties the test to the executable's name; renaming the program makes it fail.
    EXPECT_NE(std::strstr(line, "platform-kernel-tests"), nullptr) << line;
    // Compares addresses, not text: callers may keep the pointer.
    EXPECT_EQ(GetCommandLineA(), line);
}

TEST(Process, CurrentProcessIsThePseudoHandle) { EXPECT_EQ(GetCurrentProcess(), HANDLE(intptr_t(-1))); }

// The handlers print to stderr because that is the stream EXPECT_EXIT matches.
void First(UINT code) { std::fprintf(stderr, "first %u\n", code); }
void Second(UINT code) { std::fprintf(stderr, "second %u\n", code); }
void ExitsAgain(UINT) {
    std::fprintf(stderr, "again\n");
    ExitProcess(9);
}

TEST(ProcessExit, RunsHandlersNewestFirstAndEndsWithTheCode) {
    EXPECT_EXIT(
        {
            kernel::AtProcessExit(First);
            kernel::AtProcessExit(Second);
            ExitProcess(3);
        },
        ::testing::ExitedWithCode(3), "second 3\nfirst 3\n");
}

TEST(ProcessExit, HandlerThatExitsAgainDoesNotRunTwice) {
    // ExitsAgain is registered last and so runs first. Its nested ExitProcess(9) goes on with the
    // remaining handler and replaces code 4; the anchored pattern rules out a second "again".
    EXPECT_EXIT(
        {
            kernel::AtProcessExit(First);
            kernel::AtProcessExit(ExitsAgain);
            ExitProcess(4);
        },
        ::testing::ExitedWithCode(9), "^again\nfirst 9\n$");
}

TEST(ProcessExit, FlushesBufferedOutput) {
    std::string path = ::testing::TempDir() + "process_exit_flush.txt";
    // The file is fully buffered and never closed, so the 8 bytes reach the disk only if
    // ExitProcess flushes open streams.
    EXPECT_EXIT(
        {
            FILE* file = std::fopen(path.c_str(), "w");
            std::setvbuf(file, nullptr, _IOFBF, 4096);
            std::fputs("buffered", file);
            ExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "buffered");
    std::remove(path.c_str());
}

}  // namespace
