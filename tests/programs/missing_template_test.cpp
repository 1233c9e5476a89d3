// A program whose module lacks its dialog template: the start fails with one line on
// standard error and exit code 1, instead of waiting for a window that never comes.
#include <gtest/gtest.h>

#include <algorithm>

#include "program_entry.h"
#include "testing/harness.h"

namespace {

TEST(MissingTemplate, StartEndsWithOneLineOnStandardErrorAndExitCodeOne) {
    harness::ChildResult run = harness::RunInChild([] { ProgramEntry(); }, 10);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.errorOutput.empty());
    EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.back(), '\n');
    EXPECT_NE(run.errorOutput.find("template"), std::string::npos) << run.errorOutput;
}

}  // namespace
