/*
 * Puts output under its final name by a rename, or writes in place where a rename makes no sense.
 * OpenOutputFile makes that choice and records it in `temporary`, which CloseOutputFile reads to
 * know whether a rename or a removal is due. An OutputFile that opened without a fault therefore
 * needs one CloseOutputFile.
 */
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string Fault(const std::string& path, int reason) {
    return "cannot write " + path + ": " + std::strerror(reason);
}

// The file a rename would replace: a link's target, so the link stays a link.
std::string RenamedPath(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist yet, and the path itself then serves as the
    // target.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
#endif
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

}  // namespace

std::string OpenOutputFile(OutputFile& output, const std::string& path) {
    output = OutputFile{path, "", "", nullptr};
    if (!IsReplaceable(path)) {
        output.file = std::fopen(path.c_str(), "wb");
        return output.file ? "" : Fault(path, errno);
    }
    output.target = RenamedPath(path);
    // Staying in the target's directory keeps the rename within one file system. mkstemp
    // overwrites the six X's, so the string then holds the real name.
    std::string temporary = output.target + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor == -1) return Fault(path, errno);
    TakeUsualMode(descriptor, output.target);
    output.file = fdopen(descriptor, "wb");
    if (!output.file) {
        // Saved first, since close and remove may change errno.
        int reason = errno;
        close(descriptor);
        std::remove(temporary.c_str());
        return Fault(path, reason);
    }
    output.temporary = temporary;
    return "";
}

std::string CloseOutputFile(OutputFile& output, bool keep) {
    std::string fault;
    // fclose flushes the last buffered bytes, so a full disk may show only here.
    if (output.file && std::fclose(output.file) != 0 && keep) fault = Fault(output.path, errno);
    output.file = nullptr;
    if (output.temporary.empty()) return fault;
    if (keep && fault.empty() && !Rename(output.temporary, output.target)) fault = Fault(output.path, errno);
    if (!keep || !fault.empty()) std::remove(output.temporary.c_str());
    output.temporary.clear();
    return fault;
}
