#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pending_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string Fault(const std::string& path, int reason) {
    return "cannot write " + path + ": " + std::strerror(reason);
}

// The file a path names once its links are followed, also one that does not exist yet: a
// rename replaces that file, and the link stays a link. A loop of links never gets here, as
// the open in place reports it.
std::string FollowLinks(std::string path) {
#ifndef _WIN32
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || size_t(length) == sizeof target) break;
        std::string next(target, size_t(length));
        size_t slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
#endif
    return path;
}

// The name the bytes are written under before the rename: hidden beside the output and
// saying whose it is (.out.gif.tmp-XXXXXX), so a left-over is easy to find.
std::string TemporaryPattern(const std::string& target) {
#ifdef _WIN32
    size_t slash = target.find_last_of("/\\");
#else
    size_t slash = target.rfind('/');
#endif
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name) + "." + target.substr(name) + ".tmp-XXXXXX";
}

// A file of the disk, or none yet: not a device or a pipe.
bool IsReplaceable(const std::string& path) {
#ifdef _WIN32
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return onDisk;
#else
    struct stat status;
    // A stat failure other than ENOENT leads to the in-place fopen, whose errno becomes the
    // reported reason.
    return stat(path.c_str(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
#endif
}

// The mode a new file would get, or the old file's, where mkstemp would leave 0600.
void TakeUsualMode(int descriptor, const std::string& target) {
#ifndef _WIN32
    struct stat status;
    mode_t mode;
    if (stat(target.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);
#else
    (void)descriptor;
    (void)target;
#endif
}

bool Rename(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    // MoveFileExA leaves errno alone, and CloseOutputFile builds its message from errno.
    errno = EACCES;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Removes the temporary file, and no signal finds it half gone.
void RemoveTemporary(const std::string& temporary) {
    EndingSignalsHeld held;
    std::remove(temporary.c_str());
    ForgetPendingFile(temporary);
}

}  // namespace

std::string OpenOutputFile(OutputFile& output, const std::string& path) {
    output = OutputFile{path, "", "", nullptr};
    if (!IsReplaceable(path)) {
        output.file = std::fopen(path.c_str(), "wb");
        return output.file ? "" : Fault(path, errno);
    }
    output.target = FollowLinks(path);
    std::string temporary = TemporaryPattern(output.target);
    int descriptor = CreatePendingFile(temporary);
    if (descriptor == -1) return Fault(path, errno);
    TakeUsualMode(descriptor, output.target);
    output.file = fdopen(descriptor, "wb");
    if (!output.file) {
        int reason = errno;
        close(descriptor);
        RemoveTemporary(temporary);
        return Fault(path, reason);
    }
    output.temporary = temporary;
    return "";
}

std::string CloseOutputFile(OutputFile& output, bool keep) {
    std::string fault;
    if (output.file && std::fclose(output.file) != 0 && keep) fault = Fault(output.path, errno);
    output.file = nullptr;
    if (output.temporary.empty()) return fault;
    if (keep && fault.empty()) {
        EndingSignalsHeld held;
        if (Rename(output.temporary, output.target))
            ForgetPendingFile(output.temporary);
        else
            fault = Fault(output.path, errno);
    }
    if (!keep || !fault.empty()) RemoveTemporary(output.temporary);
    output.temporary.clear();
    return fault;
}
