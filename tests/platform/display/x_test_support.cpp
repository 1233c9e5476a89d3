#include "x_test_support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace xtest {

Reaper::~Reaper() {
    // With WNOHANG, waitpid returns 0 for a child still running. One already reaped by WaitFor
    // gives -1, so its old pid gets no signal.
    if (child.pid > 0 && waitpid(child.pid, nullptr, WNOHANG) == 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
}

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
        // Reached when execvp fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    // The parent must drop its write ends, or reads would not see end of file after the child
    // exits.
    close(out[1]);
    close(err[1]);
    return Child{pid, out[0], err[0]};
}

std::string ReadLine(int fd, std::chrono::milliseconds limit) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + limit;
    // The deadline covers the whole line, not each byte. Reading single bytes leaves whatever
    // follows the newline for the next call.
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
    // A partial line is dropped, and a blank line also returns "".
    return "";
}

// Blocks until every write end is closed, so call it once the child has ended.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    return text;
}

// Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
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

VirtualDisplay::VirtualDisplay(int depth, const std::vector<std::string>& options,
                               const std::vector<std::string>& wrapper) {
    std::vector<std::string> command = wrapper;
    command.insert(command.end(), {"Xvfb", "-displayfd", "1", "-screen", "0",
                                   "1024x768x" + std::to_string(depth), "-nolisten", "tcp"});
    command.insert(command.end(), options.begin(), options.end());
    server_ = Spawn(command, "");
    std::string number = ReadLine(server_.out);
    if (number.empty()) {
        Kill(SIGKILL);
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (manager_.pid > 0) {
        kill(manager_.pid, SIGTERM);
        waitpid(manager_.pid, nullptr, 0);
    }
    Kill(SIGTERM);
}

bool VirtualDisplay::StartWindowManager() {
    char ready[] = "/tmp/openbox-ready-XXXXXX";
    int file = mkstemp(ready);
    if (file < 0) return false;
    close(file);
    // mkstemp serves to pick a unique name; the file must be gone so that its return means openbox
    // ran the touch.
    unlink(ready);
    manager_ = Spawn({"openbox", "--startup", std::string("touch ") + ready}, name_);
    auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        // A successful unlink is both the signal and the clean-up.
        if (unlink(ready) == 0) return true;
        if (waitpid(manager_.pid, nullptr, WNOHANG) == manager_.pid) {
            // Already reaped, so the destructor must not signal this pid.
            manager_.pid = -1;
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void VirtualDisplay::Kill(int signal) {
    // Makes a second call harmless, such as the destructor's after a test killed the server.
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

std::string VirtualDisplay::Run(const std::string& command) const {
    std::string text;
    FILE* pipe = popen(("DISPLAY=" + name_ + " " + command + " 2>&1").c_str(), "r");
    if (!pipe) return text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    return text;
}

Child StartProbe(const VirtualDisplay& display, const char* option) {
    std::vector<std::string> command = {STARFIELD_X11_PROBE};
    if (option) command.push_back(option);
    Child probe = Spawn(command, display.Name());
    std::string line = ReadLine(probe.out);
    // A probe that ended says why; one still running is left to the test's checks.
    EXPECT_EQ(line, "ready") << (waitpid(probe.pid, nullptr, WNOHANG) == probe.pid ? ReadAll(probe.err) : "");
    return probe;
}

unsigned long ProbeWindow(const VirtualDisplay& display) {
    // The title comes once the window is mapped, which may be just after "ready".
    for (int i = 0; i < 100; ++i) {
        std::string found = display.Run("xdotool search --name '^x11 probe window$'");
        if (unsigned long window = std::strtoul(found.c_str(), nullptr, 10)) return window;
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

}  // namespace xtest
