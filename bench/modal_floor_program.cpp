// modal-floor-program: starfield-modal's visible work done by hand, as the floor of its CPU
// share in bench/run-benchmarks.sh. A 405 × 224 window titled "starfield modal floor" with the
// modal's layers (a background of RGB(1, 0, 0), a text layer keyed on black, a back buffer) and
// its ticks: every 10 ms the layers are composed into the back buffer and copied to the picture,
// as the modal's frame tick and the paint that follows it do (its star frame never shows, so it
// is left out); every 35 ms the text block moves one pixel, turning at its bounds, and the text
// layer is cleared and the text put back; once a refresh (60 Hz) a changed picture is pushed
// through X shared memory (XShmPutImage, then XSync). The text's pixels are drawn once at start
// with the runtime's DrawTextA in the overlay's font; after that nothing of the runtime runs.
// Runs until it is killed.
#include <time.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bitmap_pixels.h"
#include "shm_window.h"
#include "text_block.h"

namespace {

constexpr int kWidth = 405, kHeight = 224;
constexpr int64_t kFrameTick = 10'000'000, kTextTick = 35'000'000, kRefresh = 1'000'000'000 / 60;
constexpr uint32_t kBackground = 0x010000;

using Pixels = std::vector<uint32_t>;

// The text block's pixels, white on black, as the overlay draws it into its layer.
struct TextImage {
    int width = 0, height = 0;
    Pixels pixels;
};

TextImage DrawText() {
    TextImage text;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font =
        CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, OVERLAY_FONT_FACE);
    HGDIOBJ previousFont = SelectObject(dc, font);
    RECT measured{0, 0, 0, 0};
    DrawTextA(dc, OVERLAY_TEXT, -1, &measured, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
    // The block spans the client width less six pixels, its text centred.
    text.width = kWidth - 6;
    text.height = measured.bottom - measured.top;
    HBITMAP bitmap = CreateBitmap(text.width, text.height, 1, 32, nullptr);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    RECT block{0, 0, text.width, text.height};
    DrawTextA(dc, OVERLAY_TEXT, -1, &block, DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    SelectObject(dc, previousBitmap);
    text.pixels.resize(size_t(text.width) * size_t(text.height));
    if (!ReadBitmapPixelsInto(dc, bitmap, text.width, text.height, text.pixels.data())) text.height = 0;
    DeleteObject(bitmap);
    SelectObject(dc, previousFont);
    DeleteObject(font);
    DeleteDC(dc);
    return text;
}

// The text layer cleared and the text put back with its top row at `top`, rows outside cut.
void DrawTextLayer(Pixels& layer, const TextImage& text, int top) {
    std::memset(layer.data(), 0, layer.size() * sizeof(uint32_t));
    for (int row = std::max(0, -top); row < text.height && top + row < kHeight; ++row)
        std::memcpy(&layer[size_t(top + row) * kWidth], &text.pixels[size_t(row) * size_t(text.width)],
                    size_t(text.width) * sizeof(uint32_t));
}

// The text layer's pixels that are not black over the background, eight at a time with vector
// selects (AVX2 where the processor has it, as the runtime's keyed copy), then the whole to the
// picture.
[[gnu::target_clones("avx2", "default")]] void Compose(const Pixels& background, const Pixels& textLayer,
                                                       Pixels& backBuffer, uint32_t* picture) {
    using Lanes = uint32_t __attribute__((vector_size(32)));
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint32_t);
    static_assert(size_t(kWidth) * kHeight % kLanes == 0);
    for (size_t i = 0; i < backBuffer.size(); i += kLanes) {
        Lanes under, over;
        std::memcpy(&under, &background[i], sizeof under);
        std::memcpy(&over, &textLayer[i], sizeof over);
        Lanes keep = Lanes(over == Lanes{});
        Lanes result = (under & keep) | (over & ~keep);
        std::memcpy(&backBuffer[i], &result, sizeof result);
    }
    std::memcpy(picture, backBuffer.data(), backBuffer.size() * sizeof(uint32_t));
}

int64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void SleepUntil(int64_t due) {
    timespec t{time_t(due / 1'000'000'000), long(due % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

}  // namespace

int main() {
    TextImage text = DrawText();
    ShmWindow window;
    if (text.height == 0) {
        std::fprintf(stderr, "starfield modal floor: the text could not be drawn\n");
        return 1;
    }
    if (!OpenShmWindow("starfield modal floor", kWidth, kHeight, window)) return 1;
    uint32_t* picture = window.pixels;

    size_t count = size_t(kWidth) * kHeight;
    Pixels background(count, kBackground), textLayer(count, 0), backBuffer(count);
    // The block starts with its first row on the last row inside its bounds (1 … height − 1).
    int top = kHeight - 1, direction = 1;
    bool changed = true;
    Compose(background, textLayer, backBuffer, picture);
    int64_t start = Now(), nextFrame = start + kFrameTick, nextText = start + kTextTick, nextRefresh = start;
    for (;;) {
        DrainEvents(window);
        int64_t now = Now();
        if (now >= nextText) {
            top += direction;
            if (top >= kHeight - 1)
                direction = -1;
            else if (top + text.height <= 1)
                direction = 1;
            DrawTextLayer(textLayer, text, top);
            nextText += kTextTick;
        }
        if (now >= nextFrame) {
            Compose(background, textLayer, backBuffer, picture);
            changed = true;
            nextFrame += kFrameTick;
        }
        if (now >= nextRefresh) {
            if (changed) {
                PushPicture(window);
                changed = false;
            }
            nextRefresh += kRefresh;
        }
        SleepUntil(std::min({nextFrame, nextText, nextRefresh}));
    }
}
