// Icons: LoadIconA's handles and the images behind them. An icon group resource names its
// images by id; the runtime picks the one for the requested size and decodes it to 32-bit
// ARGB with the transparency mask applied. LoadIconA shares its icons, as Windows does:
// loading the same group again gives the same handle, and no icon is ever destroyed.
#pragma once
#include <windows.h>

#include <optional>

#include "display/display.h"

namespace user {

// Icons decode to the image the display shows as a window's icon.
using display::IconImage;

// The size LoadIconA picks its image for (Windows' standard icon size).
constexpr int kStandardIconSize = 32;

// The image of a live icon handle, or nullptr for a stale or foreign handle (cursors
// included: the runtime keeps no cursor images).
const IconImage* FindIcon(HICON icon);

// The same icon for another size, for a display that shows it at 16 or 48 pixels: the
// group's image nearest to size × size (not scaled), or the runtime's application icon drawn
// at that size. nullopt for a stale handle or a group that no longer reads.
std::optional<IconImage> IconImageForSize(HICON icon, int size);

// The image of icon group `name` in `module` nearest to size × size, without making a
// handle. nullopt when the group or its image is missing or malformed (GetLastError says
// which: a resource error, or ERROR_INVALID_DATA).
std::optional<IconImage> LoadGroupIconImage(HMODULE module, LPCSTR name, int size);

// The runtime's own application icon (IDI_APPLICATION), drawn at size × size.
IconImage DrawApplicationIcon(int size);

}  // namespace user
