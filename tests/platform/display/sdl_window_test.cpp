// The SDL display on a virtual X server: the probe program's window as an X client sees
// it, keys sent with xdotool, a window-manager close request, and the X server going away.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "close_request.h"

namespace {

using namespace std::chrono_literals;

// A child process with its standard output and error readable by the test.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// Ends the child when a failed assertion leaves the test early.
struct Reaper {
    Child& child;
    ~Reaper() {
        if (child.pid > 0 && waitpid(child.pid, nullptr, WNOHANG) == 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
    }
};

Child Spawn(const std::vector<std::string>& argv, const std::string& display) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("STARFIELD_DISPLAY");
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return Child{pid, out[0], err[0]};
}

// One line of the child's output, or "" when none comes in time.
std::string ReadLine(int fd, std::chrono::milliseconds limit = 10s) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (poll(&p, 1, std::max(left, 1)) <= 0) break;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return "";
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    return text;
}

// The exit status, or -1 when the child has not ended within the limit.
int WaitFor(pid_t pid, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// An Xvfb of its own; the server picks a free display number and tells it (-displayfd).
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_ = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "");
        std::string number = ReadLine(server_.out);
        if (number.empty()) {
            Kill(SIGKILL);
            return;
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (manager_.pid > 0) {
            kill(manager_.pid, SIGTERM);
            waitpid(manager_.pid, nullptr, 0);
        }
        Kill(SIGTERM);
    }

    // Starts openbox on it; true once openbox manages windows. It claims the root window
    // before that, and a window mapped in between is never shown: only its start-up
    // command, run when it is ready, tells.
    bool StartWindowManager() {
        char ready[] = "/tmp/openbox-ready-XXXXXX";
        int file = mkstemp(ready);
        if (file < 0) return false;
        close(file);
        unlink(ready);
        manager_ = Spawn({"openbox", "--startup", std::string("touch ") + ready}, name_);
        auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (unlink(ready) == 0) return true;
            if (waitpid(manager_.pid, nullptr, WNOHANG) == manager_.pid) {
                manager_.pid = -1;
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    bool Running() const { return server_.pid > 0; }
    const std::string& Name() const { return name_; }

    void Kill(int signal) {
        if (server_.pid <= 0) return;
        kill(server_.pid, signal);
        waitpid(server_.pid, nullptr, 0);
        server_.pid = -1;
        if (name_.empty()) return;
        // A killed server leaves its lock and socket behind.
        std::string number = name_.substr(1);
        unlink(("/tmp/.X" + number + "-lock").c_str());
        unlink(("/tmp/.X11-unix/X" + number).c_str());
    }

    std::string Run(const std::string& command) const {
        std::string text;
        FILE* pipe = popen(("DISPLAY=" + name_ + " " + command + " 2>&1").c_str(), "r");
        if (!pipe) return text;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
        return text;
    }

private:
    Child server_;
    Child manager_;
    std::string name_;
};

Child StartProbe(const VirtualDisplay& display, const char* option = nullptr) {
    std::vector<std::string> command = {STARFIELD_SDL_PROBE};
    if (option) command.push_back(option);
    Child probe = Spawn(command, display.Name());
    EXPECT_EQ(ReadLine(probe.out), "ready");
    return probe;
}

unsigned long ProbeWindow(const VirtualDisplay& display) {
    std::string found = display.Run("xdotool search --name '^sdl probe window$'");
    return std::strtoul(found.c_str(), nullptr, 10);
}

TEST(SdlWindow, TheWindowHasTheClientSizeTitleIconAndTakesKeysAndCloseRequests) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    Child probe = StartProbe(display);
    Reaper reaper{probe};
    unsigned long window = ProbeWindow(display);
    ASSERT_NE(window, 0u);
    std::string id = std::to_string(window);

    std::string geometry = display.Run("xwininfo -id " + id);
    EXPECT_NE(geometry.find("Width: 486"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 312"), std::string::npos) << geometry;
    // Without a window manager the client area is centred in 1024 x 768.
    int x = -1, y = -1;
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left X:"), "Absolute upper-left X: %d", &x);
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left Y:"), "Absolute upper-left Y: %d", &y);
    EXPECT_NEAR(x, (1024 - 486) / 2, 1) << geometry;
    EXPECT_NEAR(y, (768 - 312) / 2, 1) << geometry;

    std::string properties =
        display.Run("xprop -id " + id + " WM_NAME _NET_WM_NAME _NET_WM_ICON _MOTIF_WM_HINTS");
    EXPECT_NE(properties.find("WM_NAME(STRING) = \"sdl probe window\""), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"sdl probe window\""), std::string::npos)
        << properties;
    EXPECT_NE(properties.find("_NET_WM_ICON(CARDINAL) = \tIcon (32 x 32):"), std::string::npos)
        << properties.substr(0, 300);
    EXPECT_NE(properties.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a"), std::string::npos)
        << properties.substr(properties.find("_MOTIF"));

    display.Run("xdotool windowfocus --sync " + id + " key Prior t alt+t Next");
    const std::vector<std::string> expected = {
        "keydown 0x21 0x1490001",
        "keyup 0x21 0xc1490001",
        "keydown 0x54 0x140001",
        "char 0x74 0x140001",
        "keyup 0x54 0xc0140001",
        "syskeydown 0x12 0x20380001",
        "syskeydown 0x54 0x20140001",
        "syschar 0x74 0x20140001",
        "syscommand 0xf100 0x74",
        // xdotool lets Alt go before T.
        "keyup 0x12 0xc0380001",
        "keyup 0x54 0xc0140001",
        "keydown 0x22 0x1510001",
        "keyup 0x22 0xc1510001",
    };
    std::vector<std::string> seen;
    while (seen.size() < expected.size()) {
        std::string line = ReadLine(probe.out);
        if (line.empty()) break;
        seen.push_back(line);
    }
    EXPECT_EQ(seen, expected);

    ASSERT_TRUE(SendCloseRequest(display.Name(), window));
    EXPECT_EQ(ReadLine(probe.out), "syscommand 0xf060 0x0");
    unsigned long long paints = 0, milliseconds = 0;
    std::string summary = ReadLine(probe.out);
    ASSERT_EQ(std::sscanf(summary.c_str(), "paints %llu ms %llu", &paints, &milliseconds), 2) << summary;
    // Presents are paced at the refresh, so paints come at most once per 60 Hz frame.
    EXPECT_LE(paints, milliseconds * 66 / 1000 + 10) << summary;
    EXPECT_GT(paints, 0u);
    EXPECT_EQ(WaitFor(probe.pid), 0) << ReadAll(probe.err);
}

struct Origin {
    long x, y;
};

// SDL's modifier state can say Alt after it missed a release; the runtime's own key state
// decides, so a plain F4 stays a plain key.
TEST(SdlWindow, APlainF4WhileSdlBelievesAltIsHeldClosesNothing) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    Child probe = StartProbe(display, "--stale-alt");
    Reaper reaper{probe};
    unsigned long window = ProbeWindow(display);
    ASSERT_NE(window, 0u);
    display.Run("xdotool windowfocus --sync " + std::to_string(window) + " key F4");
    EXPECT_EQ(ReadLine(probe.out), "keydown 0x73 0x3e0001");
    EXPECT_EQ(ReadLine(probe.out), "keyup 0x73 0xc03e0001");
    ASSERT_TRUE(SendCloseRequest(display.Name(), window));
    EXPECT_EQ(ReadLine(probe.out), "syscommand 0xf060 0x0");
    EXPECT_EQ(WaitFor(probe.pid), 0);
}

// The client area's absolute position from xwininfo.
Origin ClientOrigin(const std::string& geometry) {
    Origin origin{-1, -1};
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left X:"), "Absolute upper-left X: %ld",
                &origin.x);
    std::sscanf(geometry.c_str() + geometry.find("Absolute upper-left Y:"), "Absolute upper-left Y: %ld",
                &origin.y);
    return origin;
}

TEST(SdlWindow, UnderAWindowManagerTheWholeFrameIsCentred) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    ASSERT_TRUE(display.StartWindowManager());
    Child probe = StartProbe(display, "--idle");
    Reaper reaper{probe};
    unsigned long window = ProbeWindow(display);
    ASSERT_NE(window, 0u);
    std::string id = std::to_string(window);
    long left = 0, right = 0, top = 0, bottom = 0;
    std::string extents = display.Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
    ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %ld, %ld, %ld, %ld", &left, &right,
                          &top, &bottom),
              4)
        << extents;
    ASSERT_GT(top, 0) << "openbox draws a title bar";
    // The window manager may still be moving it: the place it settles at counts.
    Origin client{};
    for (int i = 0; i < 20; ++i) {
        client = ClientOrigin(display.Run("xwininfo -id " + id));
        if (std::abs((client.y - top) * 2 + top + 312 + bottom - 768) <= 2) break;
        std::this_thread::sleep_for(50ms);
    }
    // The frame's centre doubled, against the centre of the 1024 x 768 work area doubled.
    EXPECT_NEAR((client.x - left) * 2 + left + 486 + right, 1024, 2) << client.x;
    EXPECT_NEAR((client.y - top) * 2 + top + 312 + bottom, 768, 2) << client.y;
}

TEST(SdlWindow, AWindowDestroyedByAnotherClientEndsTheProgramWithOneLineAndExitCodeOne) {
    VirtualDisplay display;
    ASSERT_TRUE(display.Running());
    Child probe = StartProbe(display);
    Reaper reaper{probe};
    unsigned long window = ProbeWindow(display);
    ASSERT_NE(window, 0u);
    display.Run("xdotool windowclose " + std::to_string(window));
    EXPECT_EQ(WaitFor(probe.pid), 1);
    // The request that meets the missing window may be a window's (BadWindow) or a
    // drawing's (BadDrawable): either is one line naming it.
    const std::string error = ReadAll(probe.err);
    EXPECT_TRUE(
        std::regex_match(error, std::regex("starfield: the connection to the display failed \\(X error: "
                                           "Bad(Window|Drawable) \\([^\n]*\\)\\)\n")))
        << error;
}

TEST(SdlWindow, LosingTheXServerEndsTheProgramWithOneLineAndExitCodeOne) {
    // Painting all the time, and waiting for a message with nothing to do.
    for (const char* option : {static_cast<const char*>(nullptr), "--idle"}) {
        VirtualDisplay display;
        ASSERT_TRUE(display.Running());
        Child probe = StartProbe(display, option);
        Reaper reaper{probe};
        std::this_thread::sleep_for(200ms);
        display.Kill(SIGKILL);
        EXPECT_EQ(WaitFor(probe.pid), 1) << (option ? option : "busy");
        EXPECT_EQ(ReadAll(probe.err), "starfield: the connection to the display was lost\n");
    }
}

}  // namespace
