// The frame tool's two builds as shell commands: natively, and the Windows build under Wine
// when it is configured and Wine is there. Their output is compared line for line.
#pragma once
#include <string>
#include <vector>

#include "run_command.h"

struct FrameToolBuild {
    const char* name;
    std::string command;  // ready for arguments to follow
};

std::vector<FrameToolBuild> FrameToolBuilds();

// Wine's console ends lines with CR LF.
std::string WithoutCarriageReturns(std::string text);
