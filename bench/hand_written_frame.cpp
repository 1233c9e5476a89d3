#include "hand_written_frame.h"

#include <algorithm>
#include <cstring>

#include "star_frame.h"
#include "window_stand_in.h"

namespace {

// The pixels of from → to inside the frame, its end point excluded: steps along the longer axis
// (x when both are as long), the other coordinate the exact one rounded to nearest, a half going
// to the smaller coordinate. Projected points lie within 256 times the frame's size of its
// centre, so 64 bits hold every product.
void DrawSegment(HandWrittenFrame& f, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel) {
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t across = dx < 0 ? -dx : dx, down = dy < 0 ? -dy : dy;
    bool xMajor = across >= down;
    int64_t length = xMajor ? across : down, rise = xMajor ? down : across;
    if (length == 0) return;
    int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    int64_t majorStep = dMajor < 0 ? -1 : 1, minorStep = dMinor < 0 ? -1 : 1;
    int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    int64_t majorSize = xMajor ? f.width : f.height, minorSize = xMajor ? f.height : f.width;
    // The steps whose major coordinate lies inside the frame.
    int64_t first =
        majorStep > 0 ? std::max<int64_t>(0, -major0) : std::max<int64_t>(0, major0 - (majorSize - 1));
    int64_t last =
        majorStep > 0 ? std::min(length - 1, majorSize - 1 - major0) : std::min(length - 1, major0);
    // m(i) = floor((2·rise·i + length − bias) / (2·length)), bias 1 when the minor coordinate grows.
    int64_t twoLength = 2 * length, numerator = 2 * rise * first + length - (dMinor > 0 ? 1 : 0);
    int64_t m = numerator / twoLength, r = numerator % twoLength;
    bool entered = false;
    for (int64_t i = first; i <= last; ++i) {
        int64_t major = major0 + majorStep * i, minor = minor0 + minorStep * m;
        if (minor >= 0 && minor < minorSize) {
            int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
            f.frame[size_t(y * f.width + x)] = pixel;
            entered = true;
        } else if (entered) {
            return;  // the minor coordinate only moves on: it never comes back in
        }
        r += 2 * rise;
        if (r >= twoLength) r -= twoLength, ++m;
    }
}

}  // namespace

HandWrittenFrame CreateHandWrittenFrame(int width, int height) {
    size_t count = size_t(width) * size_t(height);
    return HandWrittenFrame{width, height, std::vector<uint32_t>(count), std::vector<uint32_t>(count)};
}

void RenderHandWrittenFrame(HandWrittenFrame& f) {
    if (frameGeometry.width == 0 || frameGeometry.height == 0 || starPool == NULL) return;
    std::memset(f.frame.data(), 0, f.frame.size() * sizeof(uint32_t));
    uint32_t width = uint32_t(f.width), height = uint32_t(f.height);
    for (int i = 0; i < STAR_COUNT; i++) {
        StarRecord& star = starPool->stars[i];
        StepStar(star);
        uint32_t pixel = uint32_t(i & 0xFF) * 0x010101u;
        if (starSettings.trailsOn) {
            DrawSegment(f, star.trailX, star.trailY, star.screenX, star.screenY, pixel);
        } else {
            // A dot is the pixel below the projected point.
            uint32_t x = uint32_t(star.screenX), y = uint32_t(star.screenY) + 1;
            if (x < width && y < height) f.frame[size_t(y) * width + x] = pixel;
        }
    }
    std::memcpy(f.window.data(), f.frame.data(), f.frame.size() * sizeof(uint32_t));
}

std::string FirstDifferenceFromTheRuntime(int width, int height, int frames) {
    StarPool pool{};
    starPool = &pool;
    RandomState = 0;
    starSettings = {2, 1, 0};
    RECT clientRect = {0, 0, width, height};
    SetFrameGeometry(clientRect);
    WindowStandIn window = CreateWindowStandIn(width, height);
    HandWrittenFrame hand = CreateHandWrittenFrame(width, height);
    HBRUSH blackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    std::string difference;
    std::vector<uint8_t> rgb;
    for (int n = 0; n < frames && difference.empty(); n++) {
        if (n == frames / 3) starSettings.trailsOn = 0;
        if (n == 2 * frames / 3) starSettings.speed = MAX_SPEED;
        StarPool poolBefore = pool;
        DWORD randomBefore = RandomState;
        StarSettings settingsBefore = starSettings;
        RenderStarFrame(window.dc, &clientRect, blackBrush);
        StarPool poolAfter = pool;
        DWORD randomAfter = RandomState;
        pool = poolBefore;
        RandomState = randomBefore;
        starSettings = settingsBefore;
        RenderHandWrittenFrame(hand);
        std::string at = "frame " + std::to_string(n) + ": ";
        if (!ReadRgbPixels(window, rgb))
            difference = at + "the runtime's frame could not be read";
        else if (RandomState != randomAfter || std::memcmp(&pool, &poolAfter, sizeof pool) != 0)
            difference = at + "the stars differ";
        for (size_t i = 0; difference.empty() && i < hand.window.size(); i++) {
            uint32_t runtime = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
            if (hand.window[i] != runtime)
                difference = at + "pixel (" + std::to_string(i % size_t(width)) + ", " +
                             std::to_string(i / size_t(width)) + ")";
        }
    }
    DestroyWindowStandIn(window);
    starPool = NULL;
    RandomState = 0;
    starSettings = {2, 1, 0};
    return difference;
}
