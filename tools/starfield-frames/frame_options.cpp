/*
 * Turns the command line into options in two passes. The first only collects each option's text
 * and refuses unknown, repeated or valueless ones; the second checks and converts the texts in a
 * fixed order. The frame count comes before the keys and dump frames, whose numbers it bounds, and
 * the size before the GIF checks that test it. The first fault ends the parse with the earlier
 * fields already filled, so the options are complete only when the returned string is empty.
 */
#include "frame_options.h"

#include <windows.h>

#include "common_handlers.h"
#include "star_pool.h"

#include <algorithm>
#include <cstdint>

#ifdef FRAME_TOOL_WRITES_GIF
// A literal in both builds, so that it joins its neighbours in the usage text at compile time.
#define GIF_USAGE " [--gif FILE [--delay MS]]"
#else
#define GIF_USAGE ""
#endif

const char FRAME_TOOL_USAGE[] =
    "usage: starfield-frames --size WxH --frames N [--speed S] [--keys \"F:KEY,...\"] "
    "[--ppm DIR --dump \"F,F,...\"]" GIF_USAGE
    " (W*H at most 67108864 pixels, as 8192x8192; W below 67108864)";

namespace {

// The largest bitmap our runtime creates; the tool keeps to it in both builds so that they
// agree on every size. Windows' GDI (Wine's, at least) also wants a row's bits to count in
// a signed 32-bit number, which only a row of all 2^26 pixels exceeds.
constexpr int MAX_FRAME_PIXELS = 1 << 26;
// At 32 bits a pixel, 2^26 pixels make 2^31 bits, one more than a signed 32-bit number holds; one
// pixel fewer fits.
constexpr int MAX_FRAME_WIDTH = MAX_FRAME_PIXELS - 1;
// A GIF stores each side in 16 bits and each delay in hundredths of a second.
constexpr int MAX_GIF_SIDE = 65535;
// 65535 hundredths of a second, in milliseconds.
constexpr int MAX_GIF_DELAY_MS = 655350;

// A decimal number within 1..max, digits only.
bool ParseNumber(const std::string& text, int max, int& value) {
    // Nine digits reach at most 999999999, which fits an int. Leading zeros count towards the
    // nine. On failure value keeps what it had.
    if (text.empty() || text.size() > 9) return false;
    long long parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < 1 || parsed > max) return false;
    value = int(parsed);
    return true;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // For the last item comma is npos, and substr cuts the oversized length at the end of the
        // text. Empty items are kept: "3,,7" gives "3", "" and "7", and ParseNumber then refuses
        // the empty one.
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

bool ParseSize(const std::string& text, FrameToolOptions& options) {
    size_t x = text.find('x');
    // Splitting at the first x leaves "480x2" as the height of "640x480x2", which ParseNumber
    // refuses. Each side alone may come near 2^26, so the product is taken in 64 bits.
    return x != std::string::npos && ParseNumber(text.substr(0, x), MAX_FRAME_WIDTH, options.width) &&
           ParseNumber(text.substr(x + 1), MAX_FRAME_PIXELS, options.height) &&
           int64_t(options.width) * options.height <= MAX_FRAME_PIXELS;
}

// Names match exactly, so "next" is refused.
bool ParseKeyName(const std::string& name, unsigned& virtualKey) {
    if (name == "PRIOR")
        virtualKey = VK_PRIOR;
    else if (name == "NEXT")
        virtualKey = VK_NEXT;
    else if (name == "T")
        virtualKey = TRAIL_KEY;
    else
        return false;
    return true;
}

}  // namespace

std::string ParseFrameToolOptions(int argc, const char* const* argv, FrameToolOptions& options) {
    std::string size, frames, speed, keys, ppm, dump, gif, delay;
    struct Option {
        const char* name;
        std::string* value;
    };
    const Option known[] = {{"--size", &size}, {"--frames", &frames}, {"--speed", &speed},
                            {"--keys", &keys}, {"--ppm", &ppm},       {"--dump", &dump},
                            {"--gif", &gif},   {"--delay", &delay}};
    std::vector<std::string> seen;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const Option* option =
            std::find_if(std::begin(known), std::end(known), [&](const Option& o) { return arg == o.name; });
        if (option == std::end(known)) return "unknown option " + arg;
        if (std::find(seen.begin(), seen.end(), arg) != seen.end()) return arg + " given twice";
        // An empty value counts as missing, so below an empty string can only mean that the option
        // was not given.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return arg + " needs a value";
        seen.push_back(arg);
        *option->value = argv[++i];
    }

    if (size.empty()) return "--size is required";
    if (!ParseSize(size, options))
        return "bad --size " + size + " (WxH, W*H at most " + std::to_string(MAX_FRAME_PIXELS) +
               ", W at most " + std::to_string(MAX_FRAME_WIDTH) + ")";
    if (frames.empty()) return "--frames is required";
    if (!ParseNumber(frames, 100000000, options.frames)) return "bad --frames " + frames;
    // Stays in force when --speed is absent.
    int startSpeed = 2;
    if (!speed.empty() && !ParseNumber(speed, MAX_SPEED, startSpeed))
        return "bad --speed " + speed + " (1.." + std::to_string(MAX_SPEED) + ")";
    options.speed = unsigned(startSpeed);

    if (!keys.empty()) {
        for (const std::string& item : SplitList(keys)) {
            size_t colon = item.find(':');
            KeyPress press{};
            // The frame count is the upper bound: with --frames 10, "10:T" passes and "11:T" is
            // refused.
            if (colon == std::string::npos ||
                !ParseNumber(item.substr(0, colon), options.frames, press.frame))
                return "bad key frame in " + item + " (F:KEY with F in 1.." + frames + ")";
            if (!ParseKeyName(item.substr(colon + 1), press.virtualKey))
                return "unknown key in " + item + " (PRIOR, NEXT or T)";
            options.keys.push_back(press);
        }
        // The render loop walks this list once with a single index, so frames must rise. The sort
        // is stable to keep the listed order within a frame: "5:T,3:NEXT,5:PRIOR" becomes 3:NEXT,
        // 5:T, 5:PRIOR.
        std::stable_sort(options.keys.begin(), options.keys.end(),
                         [](const KeyPress& a, const KeyPress& b) { return a.frame < b.frame; });
    }

    if (ppm.empty() != dump.empty()) return "--ppm and --dump go together";
    if (!dump.empty()) {
        for (const std::string& item : SplitList(dump)) {
            int frame = 0;
            if (!ParseNumber(item, options.frames, frame))
                return "bad dump frame " + item + " (1.." + frames + ")";
            // Order and duplicates do not matter here, since the render loop only asks whether a
            // frame occurs: "7,3,7" writes frames 3 and 7 once each.
            options.dumpFrames.push_back(frame);
        }
        options.ppmDirectory = ppm;
    }

    if (!delay.empty() && gif.empty()) return "--delay needs --gif";
#ifndef FRAME_TOOL_WRITES_GIF
    if (!gif.empty()) return "--gif needs giflib, which the Windows build lacks";
#endif
    if (!gif.empty()) {
        if (options.width > MAX_GIF_SIDE || options.height > MAX_GIF_SIDE)
            return "--gif takes sides up to " + std::to_string(MAX_GIF_SIDE);
        // Without --delay the default in gifDelayMs stands. The delay is later divided by 10, so
        // 20 is stored as 2 while 25 is refused rather than rounded.
        if (!delay.empty() &&
            (!ParseNumber(delay, MAX_GIF_DELAY_MS, options.gifDelayMs) || options.gifDelayMs % 10 != 0))
            return "bad --delay " + delay + " (milliseconds, a multiple of 10 up to " +
                   std::to_string(MAX_GIF_DELAY_MS) + ")";
        options.gifPath = gif;
    }
    return "";
}
