#include "x11_connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace display::x11 {
namespace {

enum class Reach { Answers, NoServer, TooFewDescriptors, Unknown };

[[noreturn]] void ExitWithLine(const std::string& line) {
    std::fprintf(stderr, "starfield: %s\n", line.c_str());
    ExitProcess(1);
}

Reach Outcome(int fd, bool connected) {
    if (fd >= 0) close(fd);
    return connected ? Reach::Answers : Reach::NoServer;
}

// A local server's socket: the abstract name Linux servers listen on, then the file.
Reach ReachLocal(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno == EMFILE || errno == ENFILE ? Reach::TooFewDescriptors : Reach::Unknown;
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() + 2 > sizeof address.sun_path) return Outcome(fd, false);
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return Outcome(fd, true);
    }
    return Outcome(fd, false);
}

Reach ReachTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return Reach::NoServer;
    Reach reach = Reach::NoServer;
    for (addrinfo* a = found; a && reach == Reach::NoServer; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) reach = Reach::TooFewDescriptors;
            continue;
        }
        reach = Outcome(fd, connect(fd, a->ai_addr, a->ai_addrlen) == 0);
    }
    freeaddrinfo(found);
    return reach;
}

// Whether anything listens where the display name points: [protocol/][host]:number[.screen],
// or a socket's path.
Reach ReachServer(const std::string& name) {
    if (!name.empty() && name[0] == '/') return ReachLocal(name);
    size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 >= name.size() || (colon > 0 && name[colon - 1] == ':'))
        return Reach::Unknown;
    char* end = nullptr;
    long number = std::strtol(name.c_str() + colon + 1, &end, 10);
    if (end == name.c_str() + colon + 1 || (*end && *end != '.') || number < 0 || number > 59535)
        return Reach::NoServer;
    std::string host = name.substr(0, colon);
    size_t slash = host.find('/');
    std::string protocol = slash == std::string::npos ? "" : host.substr(0, slash);
    if (slash != std::string::npos) host = host.substr(slash + 1);
    if ((host.empty() || host == "unix") && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
        return ReachLocal("/tmp/.X11-unix/X" + std::to_string(number));
    return ReachTcp(host.empty() ? "localhost" : host, 6000 + int(number));
}

// Opening the display takes three descriptors at once (standard error's copy, the socket,
// the authority file); with fewer left it fails as if the server refused the cookie.
bool TooFewDescriptorsLeft() {
    int taken[3];
    int count = 0;
    while (count < 3 && (taken[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) ++count;
    bool few = count < 3 && (errno == EMFILE || errno == ENFILE);
    while (count > 0) close(taken[--count]);
    return few;
}

// Xlib writes its own line when a server refuses a connection; the program's says it
// better. Standard error is pointed at /dev/null for the call.
class QuietStandardError {
public:
    QuietStandardError() {
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || null < 0) {
            if (saved_ >= 0) close(saved_);
            if (null >= 0) close(null);
            saved_ = -1;
            return;
        }
        std::fflush(stderr);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // False when no descriptor was left for it.
    bool Quiet() const { return saved_ >= 0; }

private:
    int saved_ = -1;
};

}  // namespace

Display* OpenConnection() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    const std::string shown = std::string("DISPLAY=") + name;
    const std::string fewDescriptors =
        "too few file descriptors are left to open the display " + shown + " (raise the limit, ulimit -n)";
    if (TooFewDescriptorsLeft()) ExitWithLine(fewDescriptors);
    Display* x = nullptr;
    {
        QuietStandardError quiet;
        if (!quiet.Quiet()) ExitWithLine(fewDescriptors);
        x = XOpenDisplay(name);
    }
    if (x) return x;
    // Only now: a server whose last client leaves starts again, and refuses connections
    // while it does, so a look before the connection would cost the connection itself.
    switch (ReachServer(name)) {
        case Reach::TooFewDescriptors: ExitWithLine(fewDescriptors);
        case Reach::NoServer: ExitWithLine("no X server answers at " + shown);
        case Reach::Answers:
            ExitWithLine("the X server at " + shown +
                         " refused the connection's authorisation (XAUTHORITY names the cookie it needs)");
        case Reach::Unknown: break;
    }
    ExitWithLine("the X display " + shown + " cannot be opened");
}

}  // namespace display::x11
