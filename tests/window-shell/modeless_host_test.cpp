// The modeless host's own start-up: the class record it registers for the main window, and
// its loop's paints. Its own executable, so no test has registered a class of that name
// before the host runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "modeless_host.h"
#include "star_pool.h"
#include "testing/harness.h"
#include "window_class.h"  // the user layer's class table

StarSettings starSettings = {2, 1, 0};

uint64_t paints = 0, erases = 0;

LRESULT CALLBACK StarfieldWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++paints;
    if (message == WM_ERASEBKGND) ++erases;
    return DefWindowProcA(window, message, wParam, lParam);
}

namespace {

TEST(ModelessHost, RegistersTheMainWindowClassRecord) {
    // Read from the runtime's class table: our runtime has no GetClassInfoExA.
    harness::ChildResult run = harness::RunInChild([] {
        harness::Report("registered before the host", user::FindClass("DLGCLASS") != nullptr);
        harness::StopAtFetch(2, [] {
            const user::WindowClass* c = user::FindClass("DLGCLASS");
            if (!c) return;
            HICON applicationIcon = LoadIconA(NULL, IDI_APPLICATION);
            harness::Report("style", c->style);
            harness::Report("procedure", c->procedure == StarfieldWindowProc);
            harness::Report("class extra", uint64_t(c->classExtra));
            harness::Report("window extra", uint64_t(c->windowExtra));
            harness::Report("instance", c->instance == GetModuleHandleA(NULL));
            harness::Report("icon", applicationIcon && c->icon == applicationIcon);
            harness::Report("small icon", applicationIcon && c->smallIcon == applicationIcon);
            harness::Report("cursor", c->cursor && c->cursor == LoadCursorA(NULL, IDC_ARROW));
            harness::Report("brush", c->background == (HBRUSH)(COLOR_BTNFACE + 1));
        });
        ProgramEntry();
    });
    ASSERT_TRUE(run.stopped) << run.errorOutput;
    EXPECT_EQ(run.Value("registered before the host"), "0");
    const std::pair<const char*, uint64_t> expected[] = {
        {"style", CS_HREDRAW | CS_VREDRAW},
        {"procedure", 1},
        {"class extra", 0},
        {"window extra", DLGWINDOWEXTRA},
        {"instance", 1},
        {"icon", 1},
        {"small icon", 1},
        {"cursor", 1},
        {"brush", 1},
    };
    for (const auto& [field, value] : expected) EXPECT_EQ(run.Value(field), std::to_string(value)) << field;
}

// The loop invalidates without erase: after the first paint, which showing the window asked
// to erase, the background brush is never painted between frames.
TEST(ModelessHost, TheLoopPaintsAtEveryFetchWithoutErasing) {
    harness::ChildResult run = harness::RunInChild([] {
        harness::StopAtFetch(200, [] {
            harness::Report("paints", paints);
            harness::Report("erases", erases);
        });
        ProgramEntry();
    });
    ASSERT_TRUE(run.stopped) << run.errorOutput;
    EXPECT_EQ(run.Value("paints"), "200") << "one in UpdateWindow, one at each of the 199 fetches before";
    EXPECT_EQ(run.Value("erases"), "1");
}

}  // namespace
