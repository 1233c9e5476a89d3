/*
 * Lists the native build first and unconditionally, and strips carriage returns so both builds'
 * output can be compared.
 */
#include "frame_tool_builds.h"

#include <unistd.h>

#include <algorithm>

std::vector<FrameToolBuild> FrameToolBuilds() {
    std::vector<FrameToolBuild> builds = {{"native", ShellQuote(FRAME_TOOL)}};
    const std::string windows = WINDOWS_FRAME_TOOL;
    // An unreadable path or absent wine silently leaves only the native entry.
    if (!windows.empty() && access(windows.c_str(), R_OK) == 0 && RunCommand("command -v wine").exitCode == 0)
        builds.push_back({"Windows", "WINEDEBUG=-all wine " + ShellQuote(windows)});
    return builds;
}

std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}
