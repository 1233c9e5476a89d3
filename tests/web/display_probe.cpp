// A program for the browser tests: the web display alone, without the window system above
// it. It shows one 64 x 48 window whose picture is black but for two white pixels, at
// (10, 10) and (13, 13), a red block in the left half and a blue one in the right half. The
// two halves go out as two presents of different rectangles, handed over back to back so
// that both fall in one animation frame. Then it tells the page every key it is given:
// Module.probeKeys gets {virtualKey, scanCode, extended, down, character, dead} for each.
// With the argument "black" its one present is a picture all black, as the canvas starts.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/display.h"

// Its body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, probe_tell_key, (int virtualKey, int scanCode, int extended, int down, int character, int dead), {
    Module.probeKeys.push({virtualKey: virtualKey, scanCode: scanCode, extended: !!extended, down: !!down,
                           character: character, dead: !!dead});
});
// clang-format on

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

void Fill(gdi::Surface& surface, const RECT& rect, uint32_t colour) {
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x) surface.Row(y)[x] = colour;
}

void Tell(const display::InputEvent& input) {
    probe_tell_key(int(input.virtualKey), input.scanCode, input.extended, input.down, int(input.character),
                   input.dead);
}

}  // namespace

int main(int argc, char** argv) {
    display::Backend* backend = display::Open();
    if (!backend) return 1;
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x10));
    backend->AddWindow(window, kWidth, kHeight, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
    backend->ShowWindow(window, true);

    gdi::Surface client(kWidth, kHeight);
    if (argc > 1 && std::strcmp(argv[1], "black") == 0) {
        backend->Present(window, client, RECT{0, 0, kWidth, kHeight}, 1);
    } else {
        client.Row(10)[10] = kWhite;
        client.Row(13)[13] = kWhite;
        Fill(client, RECT{4, 30, 20, 40}, kRed);
        Fill(client, RECT{40, 30, 60, 40}, kBlue);
        backend->Present(window, client, RECT{0, 0, kWidth / 2, kHeight}, 1);
        backend->Present(window, client, RECT{kWidth / 2, 0, kWidth, kHeight}, 2);
    }

    std::vector<display::InputEvent> events;
    for (;;) {
        events.clear();
        backend->Poll(events);
        for (const display::InputEvent& input : events)
            if (input.kind == display::InputEvent::Kind::Key) Tell(input);
        backend->Wait(std::nullopt);
    }
}
