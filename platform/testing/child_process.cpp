// RunInChild: a forked child with its stderr and a report channel piped to the parent,
// which collects both until the child ends.
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "testing/harness.h"

namespace harness {
namespace {

// Write end of the values pipe, set only in the child just after the fork. It stays -1 elsewhere,
// which is what InChild tests.
int reportFd = -1;

// Holds no tab, whereas each line sent by Report has one after its key, so no reported value can
// be taken for this mark.
constexpr char kStoppedLine[] = "\x01stopped\n";

// write may take fewer bytes than offered, so each round goes on from the first byte not yet sent.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Reads both pipes to their end; either could fill while the other is read.
void Collect(int errorFd, int valuesFd, std::string& errors, std::string& values) {
    pollfd fds[2] = {{errorFd, POLLIN, 0}, {valuesFd, POLLIN, 0}};
    std::string* sinks[2] = {&errors, &values};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writer is gone may signal only POLLHUP; reading it then gives 0, which
            // leads to the close below.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
                continue;
            }
            close(fds[i].fd);
            // poll ignores negative descriptors, so a finished pipe keeps its slot and the indexes
            // still match sinks.
            fds[i].fd = -1;
            --open;
        }
    }
}

void ParseValues(const std::string& text, ChildResult& result) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line cut off before its newline is still parsed.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line + "\n" == kStoppedLine) {
            result.stopped = true;
            continue;
        }
        size_t tab = line.find('\t');
        // Only the first tab splits: "a\tb\tc" gives key "a" and value "b\tc". A key reported
        // twice keeps its last value.
        if (tab != std::string::npos) result.values[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

}  // namespace

bool InChild() { return reportFd >= 0; }

void EndAtStopPoint() {
    // _exit does not flush stdio buffers, so output still waiting in them would be lost without
    // this.
    std::fflush(nullptr);
    WriteAll(reportFd, kStoppedLine);
    _exit(0);
}

void Report(const std::string& key, const std::string& value) {
    if (!InChild()) {
        std::fputs("harness: Report outside RunInChild\n", stderr);
        std::abort();
    }
    std::string line = key + '\t' + value;
    // A newline would end the record early, so "a\nb" reaches the parent as "a b".
    for (char& c : line)
        if (c == '\n') c = ' ';
    WriteAll(reportFd, line + '\n');
}

void Report(const std::string& key, uint64_t value) { Report(key, std::to_string(value)); }

std::string ChildResult::Value(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

ChildResult RunInChild(const std::function<void()>& scenario, unsigned timeLimitSeconds) {
    ChildResult result;
    int errorPipe[2], valuesPipe[2];
    if (pipe(errorPipe) != 0) return result;
    if (pipe(valuesPipe) != 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        return result;
    }
    // Text still buffered here would be copied by the fork and could be written by both processes.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(errorPipe[0]);
        close(valuesPipe[0]);
        dup2(errorPipe[1], STDERR_FILENO);
        close(errorPipe[1]);
        reportFd = valuesPipe[1];
        alarm(timeLimitSeconds);
        // The child starts from nothing, whatever the test process had open.
        ResetWindowSystem();
        display::Close();
        display::RequestHeadless(false);
        scenario();
        ExitProcess(0);
    }
    // The parent must drop its own write ends, or Collect would never see the end of either pipe.
    close(errorPipe[1]);
    close(valuesPipe[1]);
    if (child < 0) {
        close(errorPipe[0]);
        close(valuesPipe[0]);
        return result;
    }
    std::string values;
    // Reading comes before waitpid: a child blocked on a full pipe could not exit.
    Collect(errorPipe[0], valuesPipe[0], result.errorOutput, values);
    ParseValues(values, result);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace harness
