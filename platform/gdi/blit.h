// Copies between DCs. Pixels go through a PixelMap, which turns monochrome and colour into
// each other the way Windows does: a monochrome source paints the target's text colour
// for black and its background colour for white; a colour source gives a monochrome target
// white where it matches the source's background colour and black elsewhere.
#pragma once
#include <windows.h>

#include "gdi/device_context.h"

namespace gdi {

struct PixelMap {
    enum class Mode { Same, MonoToColor, ColorToMono } mode = Mode::Same;
    uint32_t black = 0;  // MonoToColor: what black and white become
    uint32_t white = 0;
    uint32_t background = 0;  // ColorToMono: the source pixel that becomes white

    uint32_t operator()(uint32_t pixel) const {
        switch (mode) {
            case Mode::Same: return pixel;
            case Mode::MonoToColor: return pixel ? white : black;
            case Mode::ColorToMono: return pixel == background ? 0xFFFFFF : 0;
        }
        return pixel;
    }
};

PixelMap MapBetween(const DeviceContext& source, const DeviceContext& target);

// A copy of one surface's pixels onto another as a name of what it makes: the same copy of
// the same contents onto the same contents makes the same pixels.
struct CopyRecipe {
    enum class Kind : uint8_t { Plain, Keyed } kind = Kind::Plain;
    uint64_t source = 0;  // the source's content name
    uint64_t before = 0;  // the target's, or 0 when the copy writes every target pixel
    LONG left = 0, top = 0, right = 0, bottom = 0;  // the target pixels written
    int64_t dx = 0, dy = 0;                         // source position less target position
    uint32_t key = 0;
    int32_t sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;

    bool operator==(const CopyRecipe&) const = default;
};

// The name of the contents the recipe makes: the one it gave a recent equal recipe, else a
// new one.
uint64_t NameOfResult(const CopyRecipe& recipe);

// The one rectangle of target pixels that drawing on `area` writes (empty: none); false when
// the DC's clip splits it into several.
bool WrittenArea(const DeviceContext& target, const RECT& area, RECT& written);

// A deferred copy's target or source is going away: the copy is dropped or done first.
void ForgetDeferredCopy(const Surface& surface);
// The name `surface` will hold once a deferred copy onto it is done.
uint64_t ContentAfterDeferredCopy(const Surface& surface);
// Drops a deferred copy onto `target`, whose pixels turned out to need it no more.
void DropDeferredCopy(const Surface& target);

}  // namespace gdi
