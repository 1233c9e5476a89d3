/*
 * Records each message that reaches the two test procedures, offers it to the current test's
 * handler, and falls back to DefWindowProcA or FALSE when the handler gives no value. The log, the
 * handler and the nesting depth are shared by the whole process, so the fixture clears the first
 * two around each test. The module and the window class are made once and kept for later tests.
 * The fixture selects the headless display before it loads or registers anything.
 */
#include "window_test_support.h"

#include "display/display.h"

#include <algorithm>

#include "display/headless_display.h"
#include "kernel/module.h"
#include "testing/harness.h"

extern "C" const unsigned char window_test_res[];
extern "C" const size_t window_test_res_size;

namespace windowtest {
namespace {

Handler& CurrentHandler() {
    static Handler handler;
    return handler;
}

// Raised while a handler or DefWindowProcA runs: a message sent from inside a depth 0 message is
// logged with 1, and one sent from inside that with 2.
int depth = 0;

std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so messages it takes over still count and nested ones come
    // after the message that caused them.
    Log().push_back(Logged{window, message, wParam, lParam, depth});
    // Calling an empty std::function would throw, so no handler means nothing is taken over.
    if (!CurrentHandler()) return std::nullopt;
    ++depth;
    std::optional<LRESULT> result = CurrentHandler()(window, message, wParam, lParam);
    --depth;
    return result;
}

}  // namespace

std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

std::vector<UINT> LoggedMessages() {
    std::vector<UINT> messages;
    for (const Logged& entry : Log()) messages.push_back(entry.message);
    return messages;
}

std::vector<UINT> LoggedMessagesAmong(const std::vector<UINT>& wanted) {
    std::vector<UINT> messages;
    for (const Logged& entry : Log())
        if (std::find(wanted.begin(), wanted.end(), entry.message) != wanted.end())
            messages.push_back(entry.message);
    return messages;
}

size_t CountLogged(UINT message) {
    return size_t(std::count_if(Log().begin(), Log().end(),
                                [message](const Logged& e) { return e.message == message; }));
}

void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Tests whether there is a value, not what it is: a handler's 0 is returned as it stands.
    if (auto result = Handle(window, message, wParam, lParam)) return *result;
    ++depth;
    LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    --depth;
    return result;
}

INT_PTR CALLBACK TestDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Handle(window, message, wParam, lParam).value_or(FALSE);
}

HMODULE TestModule() {
    static HMODULE module = kernel::LoadModuleFromRes(window_test_res, window_test_res_size);
    return module;
}

void RegisterTestClass() {
    // The static runs the registration once; registering the same class name again would fail.
    // Later calls only check the stored outcome.
    static bool registered = [] {
        WNDCLASSEXA record{};
        record.cbSize = sizeof record;
        record.style = CS_HREDRAW | CS_VREDRAW;
        record.lpfnWndProc = TestWindowProc;
        // A class used by a dialog template needs this extra space for the dialog manager's own
        // data.
        record.cbWndExtra = DLGWINDOWEXTRA;
        record.hInstance = TestModule();
        record.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        record.lpszClassName = "TESTCLASS";
        return RegisterClassExA(&record) != 0;
    }();
    ASSERT_TRUE(registered);
}

HWND CreateTestDialog(LPCSTR name) {
    return CreateDialogParamA(TestModule(), name, nullptr, TestDialogProc, 0);
}

MSG Fetch() {
    MSG msg{};
    // Only -1 is an error; 0 means WM_QUIT and is accepted.
    EXPECT_NE(GetMessageA(&msg, nullptr, 0, 0), -1);
    return msg;
}

void PresentPending() {
    if (display::Backend* backend = display::Current()) backend->Wait(display::NextPresentTime());
    // Gives the fetch a message to return, so it need not wait on an empty queue.
    PostMessageA(nullptr, WM_NULL, 0, 0);
    Fetch();
}

void WindowSystemTest::SetUp() {
    harness::UseHeadlessDisplay();
    // A fetch that would wait for ever fails the test and gets an F12 key instead.
    display::headless::SetIdleHandler([] {
        ADD_FAILURE() << "GetMessageA would wait for ever";
        display::InputEvent key;
        key.virtualKey = VK_F12;
        display::headless::Inject(key);
    });
    // Stops here on failure, before the class is registered with a null module.
    ASSERT_NE(TestModule(), nullptr);
    RegisterTestClass();
    Log().clear();
    SetHandler(nullptr);
}

void WindowSystemTest::TearDown() {
    // The handler may refer to locals of a test body that has already ended, so it goes before the
    // reset can send messages.
    SetHandler(nullptr);
    harness::ResetWindowSystem();
    Log().clear();
}

}  // namespace windowtest
