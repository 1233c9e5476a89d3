// An output file that appears whole or not at all. It is written to a hidden temporary file
// beside it (.NAME.tmp-XXXXXX) and renamed over it once complete, so a run that fails, or
// that a signal ends, leaves the old file as it was, and two runs writing one path at once
// leave the file of one of them. Through a symbolic link the link's target is written (made,
// if the link dangles) and the link stays. The file keeps the old file's mode, or the umask's
// for a new one. A path that names no regular file to replace (a device such as /dev/full, a
// pipe) is written in place, as there is nothing a rename could replace.
#pragma once
#include <cstdio>
#include <string>

struct OutputFile {
    std::string path;
    std::string target;     // what the rename replaces: the path, or the file a link names
    std::string temporary;  // empty when written in place
    FILE* file = nullptr;
};

// "" once `file` is open for writing, else "cannot write PATH: reason".
std::string OpenOutputFile(OutputFile& output, const std::string& path);
// With keep, closes and puts the file in place: "" or the fault. Without, closes and
// removes what was written, leaving the old file (and returns "").
std::string CloseOutputFile(OutputFile& output, bool keep);
