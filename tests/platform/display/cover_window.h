// Another client's window passing over the screen: mapped over everything, then taken away,
// so the windows under it are uncovered. Its own file, as Xlib's macros clash with test headers.
#pragma once
#include <chrono>
#include <string>

bool CoverAndUncoverScreen(const std::string& display,
                           std::chrono::milliseconds covered = std::chrono::milliseconds(100));
