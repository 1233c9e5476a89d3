/*
 * Gives the program tests two ways to look at a program. Direct tests get a main window built in
 * the test process after the start globals are set, then read, count or fill its client pixels.
 * Real runs go through a child process: input is scheduled by fetch number first, then
 * ProgramEntry runs, and results come back as an exit code or reported values. The reference
 * hashes come from an external command whose output is checked line by line.
 */
#include "program_test_support.h"

#include <gtest/gtest.h>

#include "modal_host.h"
#include "program_entry.h"
#include "run_command.h"
#include "sha256.h"
#include "star_pool.h"
#include "start_values.h"
#include "testing/harness.h"

namespace programtest {
namespace {

// Both window makers call this before CreateDialogParamA, because the initialisation handler runs
// inside that call and may already read these globals.
void SetStartValues() {
    harness::UseHeadlessDisplay();
    moduleHandle = GetModuleHandleA(NULL);
    smallIcon = LoadIconA(moduleHandle, MAKEINTRESOURCE(APP_ICON_ID));
    blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
}

}  // namespace

HWND CreateModelessMainWindow(WNDPROC procedure) {
    SetStartValues();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    // A class named by a dialog template must reserve these bytes, since the dialog manager keeps
    // its own data for the window there.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = moduleHandle;
    // A system colour used as a class brush is given as its index plus one, so that index 0 does
    // not read as no brush.
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "DLGCLASS";
    RegisterClassExA(&windowClass);  // fails harmlessly when an earlier test registered it
    return CreateDialogParamA(moduleHandle, "MyDialog", NULL, (DLGPROC)procedure, 0);
}

HWND CreateModalMainWindow(DLGPROC procedure) {
    SetStartValues();
    return CreateDialogParamA(moduleHandle, MAKEINTRESOURCE(MODAL_DIALOG_ID), NULL, procedure, 0);
}

std::string ClientHash(HWND window) {
    const gdi::Surface* client = harness::ClientPixels(window);
    if (!client) return "";
    std::vector<uint8_t> rgb;
    rgb.reserve(client->pixels.size() * 3);
    // The shifts fix the byte order whatever the machine: 0x00FF8001 adds FF, 80, 01. The top byte
    // is dropped and cannot change the hash.
    for (uint32_t pixel : client->pixels) {
        rgb.push_back(uint8_t(pixel >> 16));
        rgb.push_back(uint8_t(pixel >> 8));
        rgb.push_back(uint8_t(pixel));
    }
    return Sha256Hex(rgb.data(), rgb.size());
}

std::vector<std::string> ToolFrameHashes(int width, int height, int frames, unsigned speed,
                                         const std::vector<ToolKey>& keys) {
    std::string command = ShellQuote(FRAME_TOOL) + " --size " + std::to_string(width) + "x" +
                          std::to_string(height) + " --frames " + std::to_string(frames) + " --speed " +
                          std::to_string(speed);
    std::string keyList;
    for (const ToolKey& key : keys)
        keyList += (keyList.empty() ? "" : ",") + std::to_string(key.frame) + ":" + key.name;
    // With keys at frames 3 and 6 this adds "--keys 3:T,6:PRIOR"; without keys the option is left
    // out.
    if (!keyList.empty()) command += " --keys " + keyList;
    CommandResult result = RunCommand(command);
    if (result.exitCode != 0) return {};

    // Lines are "<frame> <hash>", frames in order from 1.
    std::vector<std::string> hashes;
    size_t start = 0;
    // Only text ended by a newline counts as a line, so output cut off in mid-line gives fewer
    // hashes, which callers notice by checking the size.
    for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = result.out.substr(start, end - start);
        size_t space = line.find(' ');
        // The number must be one more than the hashes so far: after one hash, a line starting with
        // 3 rejects the whole output.
        if (space == std::string::npos || line.substr(0, space) != std::to_string(hashes.size() + 1))
            return {};
        hashes.push_back(line.substr(space + 1));
    }
    return hashes;
}

size_t CountPixels(HWND window, const RECT& area, const std::function<bool(COLORREF)>& matches) {
    size_t count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (matches(harness::PixelAt(window, x, y))) ++count;
    return count;
}

size_t CountPixels(HWND window, const std::function<bool(COLORREF)>& matches) {
    RECT client;
    GetClientRect(window, &client);
    return CountPixels(window, client, matches);
}

void ExpectEveryEndingExitsWithZero(uint64_t at) {
    struct Ending {
        const char* name;
        std::function<void()> script;
    };
    const Ending endings[] = {
        {"Esc", [at] { harness::PressKey(harness::AtFetch(at), VK_ESCAPE); }},
        {"close button", [at] { harness::RequestClose(harness::AtFetch(at)); }},
        {"Alt+F4", [at] { harness::PressKey(harness::AtFetch(at), VK_F4, harness::kAlt); }},
    };
    for (const Ending& ending : endings) {
        harness::ChildResult run = harness::RunInChild([&] {
            // Input and stop are scheduled before ProgramEntry, which runs the message loop.
            ending.script();
            harness::StopAtFetch(at + 10, [] {});  // still running: the ending did not end it
            ProgramEntry();
        });
        EXPECT_FALSE(run.stopped) << ending.name;
        EXPECT_EQ(run.exitCode, 0) << ending.name;
        EXPECT_EQ(run.errorOutput, "") << ending.name;
    }
}

int SpeedAfterHeldPageUp(uint64_t at, int repeats) {
    // With at 5 and repeats 3, the key goes down at fetch 5, repeats at 6, 7 and 8, goes up at 9,
    // and the speed is reported at 15: four raises.
    harness::ChildResult run = harness::RunInChild([at, repeats] {
        harness::KeyDown(harness::AtFetch(at), VK_PRIOR);
        for (int i = 1; i <= repeats; ++i) harness::KeyRepeat(harness::AtFetch(at + uint64_t(i)), VK_PRIOR);
        harness::KeyUp(harness::AtFetch(at + uint64_t(repeats) + 1), VK_PRIOR);
        harness::StopAtFetch(at + uint64_t(repeats) + 10,
                             [] { harness::Report("speed", starSettings.speed); });
        ProgramEntry();
    });
    EXPECT_TRUE(run.stopped) << run.errorOutput;
    return run.stopped ? std::stoi(run.Value("speed")) : -1;
}

void FillClient(HWND window, COLORREF colour) {
    RECT client;
    GetClientRect(window, &client);
    // Drawing through GetDC is not clipped to the update region and validates nothing, so the next
    // paint covers what it would have covered anyway.
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

}  // namespace programtest
