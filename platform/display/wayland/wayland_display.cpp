// Wayland display backend: not yet there, so Wayland sessions reach the X11 one.
#include "display/display.h"

namespace display {

std::unique_ptr<Backend> OpenWaylandBackend() { return OpenX11Backend(); }

}  // namespace display
