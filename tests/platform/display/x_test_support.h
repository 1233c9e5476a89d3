// Processes on a virtual X server for the real-display tests: an Xvfb of a test's own
// (any screen depth), optionally with openbox, child programs whose output the test reads,
// and the probe program's window as xdotool finds it.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace xtest {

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
    ~Reaper();
};

Child Spawn(const std::vector<std::string>& argv, const std::string& display);
// One line of the child's output, or "" when none comes in time.
std::string ReadLine(int fd, std::chrono::milliseconds limit = 10s);
std::string ReadAll(int fd);
// The exit status, or -1 when the child has not ended within the limit (it is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit = 10s);

// An Xvfb of its own; the server picks a free display number and tells it (-displayfd).
class VirtualDisplay {
public:
    // `options` go to Xvfb as they are (such as "-extension MIT-SHM"); Xvfb runs under
    // `wrapper` when one is given (a command that runs the rest of its arguments).
    explicit VirtualDisplay(int depth = 24, const std::vector<std::string>& options = {},
                            const std::vector<std::string>& wrapper = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts openbox on it; true once openbox manages windows. It claims the root window
    // before that, and a window mapped in between is never shown: only its start-up
    // command, run when it is ready, tells.
    bool StartWindowManager();
    bool Running() const { return server_.pid > 0; }
    const std::string& Name() const { return name_; }
    void Kill(int signal);
    // Runs a shell command against this display; its output and errors.
    std::string Run(const std::string& command) const;

private:
    Child server_;
    Child manager_;
    std::string name_;
};

// The probe program (tests/platform/display/x11_window_probe.cpp), once it says "ready".
Child StartProbe(const VirtualDisplay& display, const char* option = nullptr);
// Its window's X id once it has its title, 0 when none comes within 5 s.
unsigned long ProbeWindow(const VirtualDisplay& display);

// The probe started, its window found (0 when none came) and the probe ended with the scope.
struct RunningProbe : Child {
    explicit RunningProbe(const VirtualDisplay& display, const char* option = nullptr)
        : Child(StartProbe(display, option)), window(ProbeWindow(display)) {}
    Reaper reaper{*this};
    unsigned long window;
};

}  // namespace xtest
