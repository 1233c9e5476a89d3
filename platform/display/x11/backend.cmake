# The X11 backend: Xlib with MIT-SHM (Xext), RANDR and XKB (in Xlib).
find_package(X11 REQUIRED)
target_sources(platform-display PRIVATE x11/x11_display.cpp x11/x11_connection.cpp x11/x11_errors.cpp
               x11/x11_framebuffer.cpp x11/x11_keys.cpp x11/x11_refresh_rate.cpp x11/x11_window.cpp)
target_include_directories(platform-display-internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/x11)
target_link_libraries(platform-display PRIVATE X11::X11 X11::Xext X11::Xrandr)
