// Output files appear whole or not at all: a run that fails on a full disk or that a signal
// ends leaves the old file as it was and nothing beside it, and two runs writing one GIF at
// once leave exactly the file of one of them. What replaces a file keeps its mode, and a
// symbolic link keeps being one: its target is what gets written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "frame_tool_builds.h"
#include "run_command.h"

namespace {

std::string Listing(const std::string& directory) { return RunCommand("ls -A " + ShellQuote(directory)).out; }

// Every name under the directory, links and hidden files included, one a line.
std::string Tree(const std::string& directory) {
    return RunCommand("cd " + ShellQuote(directory) + " && find . -mindepth 1 | sort").out;
}

bool SomeNameStartsWith(const std::string& directory, const std::string& prefix) {
    DIR* listing = opendir(directory.c_str());
    if (!listing) return false;
    bool found = false;
    while (dirent* entry = readdir(listing))
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) found = true;
    closedir(listing);
    return found;
}

// The native tool as a child of the test with every signal at its default action (a shell
// would start it with SIGINT ignored), standard output thrown away.
pid_t StartTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(FRAME_TOOL)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, FRAME_TOOL, &files, &attributes, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return child;
}

// A disk that fills after 8 KiB of the file: writes past the size limit fail with EFBIG
// (the signal it would send is ignored), with no privileges needed to mount a small one.
TEST(FrameOutputReplace, ARunThatFailsOnAFullDiskLeavesTheOldFileAsItWas) {
    struct Output {
        const char* what;
        std::string arguments;  // PATH stands for the output file
        std::string file;
        bool nativeOnly;
    };
    const Output outputs[] = {
        {"gif", "--size 64x48 --frames 20 --gif PATH", "a.gif", true},
        {"ppm", "--size 64x48 --frames 3 --ppm DIR --dump 3", "frame_3.ppm", false},
    };
    for (const FrameToolBuild& build : FrameToolBuilds())
        for (const Output& output : outputs) {
            if (output.nativeOnly && std::string(build.name) != "native") continue;
            std::string directory = MakeTemporaryDirectory();
            std::string path = directory + "/" + output.file;
            auto run = [&](const std::string& size, const std::string& limit) {
                std::string arguments = output.arguments;
                arguments.replace(arguments.find("--size 64x48"), 12, "--size " + size);
                if (size_t at = arguments.find("PATH"); at != std::string::npos)
                    arguments.replace(at, 4, ShellQuote(path));
                if (size_t at = arguments.find("DIR"); at != std::string::npos)
                    arguments.replace(at, 3, ShellQuote(directory));
                return RunCommand("( trap '' XFSZ; " + limit + build.command + " " + arguments +
                                  " >/dev/null )");
            };
            ASSERT_EQ(run("64x48", "").exitCode, 0) << build.name << ": " << output.what;
            const std::string old = ReadFile(path);
            ASSERT_FALSE(old.empty());

            CommandResult failed = run("400x300", "ulimit -f 16; ");
            EXPECT_EQ(failed.exitCode, 1) << build.name << ": " << output.what;
            // EFBIG, which Wine's C library calls an invalid argument.
            EXPECT_TRUE(std::regex_match(WithoutCarriageReturns(failed.err),
                                         std::regex("starfield-frames: cannot write " + path +
                                                    ": (File too large|Invalid argument)\n")))
                << build.name << ": " << output.what << ": " << failed.err;
            EXPECT_TRUE(ReadFile(path) == old)
                << build.name << ": " << output.what << ": the old file changed";
            EXPECT_EQ(Listing(directory), output.file + "\n") << build.name << ": " << output.what;
            RunCommand("rm -r " + ShellQuote(directory));
        }
}

// Killed while it writes (or stopped by the file-size limit, whose signal is not ignored
// here), the tool leaves the old file and no temporary one, and the signal still ends it.
TEST(FrameOutputReplace, ARunThatASignalEndsLeavesTheOldFileAndNothingBeside) {
    std::string directory = MakeTemporaryDirectory();
    const std::string path = directory + "/a.gif";
    const std::string tool = ShellQuote(FRAME_TOOL);
    ASSERT_EQ(RunCommand(tool + " --size 64x48 --frames 3 --gif " + ShellQuote(path)).exitCode, 0);
    const std::string old = ReadFile(path);
    ASSERT_FALSE(old.empty());

    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t run = StartTool({"--size", "486x312", "--frames", "1000000", "--gif", path});
        ASSERT_GT(run, 0);
        // The temporary file is there once the GIF is open; the frames take minutes.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!SomeNameStartsWith(directory, ".a.gif.tmp-") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!SomeNameStartsWith(directory, ".a.gif.tmp-")) {
            kill(run, SIGKILL);
            waitpid(run, nullptr, 0);
            FAIL() << "no temporary .a.gif.tmp-XXXXXX beside the output: " << Listing(directory);
        }
        kill(run, signal);
        int status = 0;
        waitpid(run, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": " << status;
        EXPECT_EQ(Listing(directory), "a.gif\n") << strsignal(signal);
        EXPECT_TRUE(ReadFile(path) == old) << strsignal(signal) << ": the old file changed";
    }

    CommandResult limited = RunCommand("ulimit -f 16; " + tool + " --size 400x300 --frames 20 --gif " +
                                       ShellQuote(path) + " >/dev/null; echo $?");
    EXPECT_EQ(limited.out, std::to_string(128 + SIGXFSZ) + "\n") << limited.err;
    EXPECT_EQ(Listing(directory), "a.gif\n") << "at the file-size limit";
    EXPECT_TRUE(ReadFile(path) == old) << "at the file-size limit: the old file changed";
    RunCommand("rm -r " + ShellQuote(directory));
}

// A link to a file, one that dangles, and a chain whose second link is relative to its own
// folder: each link stays as it was and its final target gets the whole file.
TEST(FrameOutputReplace, WritingThroughALinkWritesItsTargetAndKeepsTheLink) {
    struct Link {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
        std::vector<std::string> files;                          // made before the run
        std::string finalTarget;
        std::string tree;  // everything in the folder after the run
    };
    std::string directory = MakeTemporaryDirectory();
    const Link cases[] = {
        {"to a file",
         {{"out.gif", directory + "/old.gif"}},
         {"old.gif"},
         "old.gif",
         "./old.gif\n./out.gif\n"},
        {"dangling", {{"out.gif", "made.gif"}}, {}, "made.gif", "./made.gif\n./out.gif\n"},
        {"a chain",
         {{"out.gif", "sub/hop.gif"}, {"sub/hop.gif", "final.gif"}},
         {},
         "sub/final.gif",
         "./out.gif\n./sub\n./sub/final.gif\n./sub/hop.gif\n"},
    };
    const std::string tool = ShellQuote(FRAME_TOOL);
    const std::string frames = " --size 64x48 --frames 5 --gif ";
    std::string reference = MakeTemporaryDirectory();
    ASSERT_EQ(RunCommand(tool + frames + ShellQuote(reference + "/a.gif")).exitCode, 0);
    const std::string expected = ReadFile(reference + "/a.gif");
    RunCommand("rm -r " + ShellQuote(reference));

    for (const Link& c : cases) {
        RunCommand("rm -rf " + ShellQuote(directory) + " && mkdir -p " + ShellQuote(directory + "/sub"));
        for (const std::string& file : c.files) RunCommand("echo old >" + ShellQuote(directory + "/" + file));
        for (const auto& [name, target] : c.links)
            ASSERT_EQ(symlink(target.c_str(), (directory + "/" + name).c_str()), 0) << c.what;
        if (c.links.size() == 1) rmdir((directory + "/sub").c_str());

        CommandResult run = RunCommand(tool + frames + ShellQuote(directory + "/out.gif"));
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        for (const auto& [name, target] : c.links) {
            char pointsAt[4096] = {};
            EXPECT_GT(readlink((directory + "/" + name).c_str(), pointsAt, sizeof pointsAt - 1), 0)
                << c.what << ": " << name << " is no longer a link";
            EXPECT_EQ(pointsAt, target) << c.what << ": " << name;
        }
        EXPECT_TRUE(ReadFile(directory + "/" + c.finalTarget) == expected) << c.what;
        EXPECT_EQ(Tree(directory), c.tree) << c.what;
    }
    RunCommand("rm -r " + ShellQuote(directory));
}

// mkstemp makes its files 0600: the output takes the old file's mode, through a link too, or
// the one the umask gives a new file.
TEST(FrameOutputReplace, TheOutputKeepsTheOldFilesModeOrTakesTheUmasks) {
    struct Mode {
        const char* what;
        mode_t umask;
        mode_t oldMode;  // 0: no old file
        bool throughLink;
        mode_t expected;
    };
    const Mode cases[] = {
        {"new, umask 027", 027, 0, false, 0640},
        {"new, umask 002", 002, 0, false, 0664},
        {"old 0751", 022, 0751, false, 0751},
        {"old 0604 through a link", 077, 0604, true, 0604},
    };
    const std::string tool = ShellQuote(FRAME_TOOL);
    for (const Mode& c : cases) {
        std::string directory = MakeTemporaryDirectory();
        std::string file = directory + "/a.gif";
        std::string path = c.throughLink ? directory + "/link.gif" : file;
        if (c.oldMode) {
            RunCommand("echo old >" + ShellQuote(file));
            chmod(file.c_str(), c.oldMode);
        }
        if (c.throughLink) {
            ASSERT_EQ(symlink("a.gif", path.c_str()), 0);
        }
        char umaskLine[32];
        snprintf(umaskLine, sizeof umaskLine, "umask %03o; ", unsigned(c.umask));
        CommandResult run =
            RunCommand(umaskLine + tool + " --size 16x16 --frames 2 --gif " + ShellQuote(path));
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        struct stat status = {};
        EXPECT_EQ(stat(file.c_str(), &status), 0) << c.what;
        EXPECT_EQ(status.st_mode & 07777, c.expected)
            << c.what << ": mode " << std::oct << (status.st_mode & 07777);
        EXPECT_TRUE(!c.throughLink || (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)))
            << c.what;
        RunCommand("rm -r " + ShellQuote(directory));
    }
}

// The two runs make different files, so any mix of them is seen.
TEST(FrameOutputReplace, TwoRunsWritingOneGifAtOnceLeaveTheFileOfOne) {
    std::string directory = MakeTemporaryDirectory();
    // Long enough (about half a second each) that the two runs overlap.
    const std::string first = " --size 486x312 --frames 200 --speed 3 --gif ";
    const std::string second = " --size 486x312 --frames 150 --speed 9 --gif ";
    const std::string tool = ShellQuote(FRAME_TOOL);
    ASSERT_EQ(RunCommand(tool + first + ShellQuote(directory + "/first.gif")).exitCode, 0);
    ASSERT_EQ(RunCommand(tool + second + ShellQuote(directory + "/second.gif")).exitCode, 0);
    const std::string firstFile = ReadFile(directory + "/first.gif");
    const std::string secondFile = ReadFile(directory + "/second.gif");
    ASSERT_NE(firstFile, secondFile);

    const std::string path = directory + "/both.gif";
    for (int round = 0; round < 2; ++round) {
        CommandResult both =
            RunCommand("( " + tool + first + ShellQuote(path) + " >/dev/null & one=$!; " + tool + second +
                       ShellQuote(path) + " >/dev/null; other=$?; wait $one; echo $? $other )");
        EXPECT_EQ(both.out, "0 0\n") << both.err;
        const std::string left = ReadFile(path);
        EXPECT_TRUE(left == firstFile || left == secondFile)
            << "round " << round << ": a mix of " << left.size() << " bytes";
        EXPECT_EQ(Listing(directory), "both.gif\nfirst.gif\nsecond.gif\n") << "round " << round;
    }
    RunCommand("rm -r " + ShellQuote(directory));
}

}  // namespace
