// What the tests of the three overlay programs share: direct calls on the main window from
// the program's start state, the state they look at, and a look at a real run. Built once per
// program; the build says which host it has:
//   MODAL_HOST  1 for the modal dialog (StarfieldDialogProc), 0 for the modeless window
//               (StarfieldWindowProc)
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "../support/rect_printing.h"
#include "common_handlers.h"
#if MODAL_HOST
#include "modal_host.h"
#else
#include "modeless_host.h"
#endif
#include "overlay_layers.h"
#include "program_test_support.h"
#include "star_pool.h"
#include "testing/harness.h"
#include "text_block.h"

extern RECT clientRect;

namespace overlaytest {

constexpr COLORREF kOneRed = RGB(1, 0, 0);
constexpr COLORREF kMarker = RGB(9, 90, 190);
constexpr RECT kStaleRect = {0, 0, 17, 11};

// Constant-initialised in the program, so this copy is its start state.
inline const StarSettings initialSettings = starSettings;

inline RECT Clipped(const RECT& r, const RECT& client) {
    RECT c{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
           std::min(r.bottom, client.bottom)};
    return c.left < c.right && c.top < c.bottom ? c : RECT{};
}

// The pool's bytes, to tell whether a message stepped any star.
inline std::vector<BYTE> PoolBytes() {
    if (!starPool) return {};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(starPool);
    return std::vector<BYTE>(bytes, bytes + sizeof(StarPool));
}

struct MessageCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
};

class OverlayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        starSettings = initialSettings;
        RandomState = 0;
        frameGeometry = {};
        clientRect = {};
        textBlock = TextBlock{{0, 0, 0, 0}, 1, {0, 0, 0, 0}};
        overlayLayers = OverlayLayers{};
#if MODAL_HOST
        window = programtest::CreateModalMainWindow(StarfieldDialogProc);
#else
        window = programtest::CreateModelessMainWindow(StarfieldWindowProc);
#endif
        ASSERT_NE(window, nullptr);
        GetClientRect(window, &client);
    }
    void TearDown() override {
        harness::ResetWindowSystem();
        ReleaseStarPool();
        // A real run in a child starts from this process's variables: leave them at the start.
        textBlock = TextBlock{{0, 0, 0, 0}, 1, {0, 0, 0, 0}};
        starSettings = initialSettings;
    }

    // The program's procedure itself, not the window's (which is DefDlgProcA for a dialog).
    LRESULT Call(UINT message, WPARAM wParam, LPARAM lParam) {
#if MODAL_HOST
        return StarfieldDialogProc(window, message, wParam, lParam);
#else
        return StarfieldWindowProc(window, message, wParam, lParam);
#endif
    }
    // Each message in turn, with the result it must give; `after` looks at what it did.
    void ExpectMessageResults(const std::vector<MessageCase>& cases,
                              const std::function<void(const MessageCase&)>& after = {}) {
        for (const MessageCase& c : cases) {
            EXPECT_EQ(Call(c.message, c.wParam, 0), c.result) << c.name;
            if (after) after(c);
        }
    }
    LRESULT Timer(WPARAM id) { return Call(WM_TIMER, id, 0); }
    void Paint() { UpdateWindow(window); }
    RECT UpdateRect() {
        RECT r;
        GetUpdateRect(window, &r, FALSE);
        return r;
    }
    size_t WindowPixels(COLORREF colour) {
        return programtest::CountPixels(window, [colour](COLORREF c) { return c == colour; });
    }
    size_t ClientArea() const { return size_t(client.right) * size_t(client.bottom); }
    size_t LayerPixels(HDC layer, COLORREF colour) const {
        size_t count = 0;
        for (LONG y = 0; y < client.bottom; ++y)
            for (LONG x = 0; x < client.right; ++x) count += GetPixel(layer, x, y) == colour;
        return count;
    }

    HWND window = NULL;
    RECT client{};
};

// A real run of the program, looked at when the given fetch starts.
struct RunLook {
    bool stopped = false;
    uint64_t paints = 0;
    uint64_t clock = 0;
    size_t notOneRed = 0;  // client pixels of any other colour than RGB(1, 0, 0)
    size_t white = 0;
    LONG textTop = 0;
    LONG firstWhiteRow = -1;
    std::string errors;
};

template <class Entry>
RunLook LookAtFetch(uint64_t fetch, Entry entry) {
    harness::ChildResult run = harness::RunInChild([fetch, entry] {
        harness::StopAtFetch(fetch, [] {
            HWND window = harness::MainWindow();
            RECT client;
            GetClientRect(window, &client);
            LONG firstWhite = -1;
            for (LONG y = 0; y < client.bottom && firstWhite < 0; ++y)
                for (LONG x = 0; x < client.right; ++x)
                    if (harness::PixelAt(window, x, y) == RGB(255, 255, 255)) {
                        firstWhite = y;
                        break;
                    }
            harness::Report("paints", harness::PaintCount(window));
            harness::Report("clock", harness::Clock());
            harness::Report("notOneRed",
                            programtest::CountPixels(window, [](COLORREF c) { return c != kOneRed; }));
            harness::Report("white", programtest::CountPixels(
                                         window, [](COLORREF c) { return c == RGB(255, 255, 255); }));
            harness::Report("textTop", std::to_string(textBlock.textRect.top));
            harness::Report("firstWhiteRow", std::to_string(firstWhite));
        });
        entry();
    });
    RunLook look;
    look.stopped = run.stopped;
    look.errors = run.errorOutput;
    if (!run.stopped) return look;
    look.paints = std::stoull(run.Value("paints"));
    look.clock = std::stoull(run.Value("clock"));
    look.notOneRed = std::stoull(run.Value("notOneRed"));
    look.white = std::stoull(run.Value("white"));
    look.textTop = std::stol(run.Value("textTop"));
    look.firstWhiteRow = std::stol(run.Value("firstWhiteRow"));
    return look;
}

}  // namespace overlaytest
