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

}  // namespace gdi
