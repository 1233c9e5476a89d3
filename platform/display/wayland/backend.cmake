# The Wayland backend.
target_sources(platform-display PRIVATE wayland/wayland_display.cpp)
