# The Wayland backend: wayland-client with xdg-shell (its code generated here from the
# system's protocol files), xkbcommon for the keyboard, libdecor for decorations where the
# compositor draws none.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon libdecor-0)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

set(wayland_generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${wayland_generated})
set(wayland_protocol_sources "")
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
    get_filename_component(name ${protocol} NAME)
    set(xml ${WAYLAND_PROTOCOLS_DIR}/${protocol}.xml)
    add_custom_command(
        OUTPUT ${wayland_generated}/${name}.h ${wayland_generated}/${name}.c
        COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${wayland_generated}/${name}.h
        COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${wayland_generated}/${name}.c
        DEPENDS ${xml}
        VERBATIM)
    list(APPEND wayland_protocol_sources ${wayland_generated}/${name}.c ${wayland_generated}/${name}.h)
endforeach()
# The generated C is the scanner's, not ours: no project warnings on it.
add_library(wayland-protocols-generated STATIC ${wayland_protocol_sources})
target_include_directories(wayland-protocols-generated PUBLIC ${wayland_generated})
target_link_libraries(wayland-protocols-generated PUBLIC PkgConfig::WAYLAND)
set_target_properties(wayland-protocols-generated PROPERTIES LINKER_LANGUAGE C POSITION_INDEPENDENT_CODE ON)

target_sources(platform-display PRIVATE wayland/wayland_display.cpp wayland/wayland_buffers.cpp
               wayland/wayland_keyboard.cpp wayland/wayland_window.cpp)
target_include_directories(platform-display-internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/wayland)
target_link_libraries(platform-display PRIVATE wayland-protocols-generated PkgConfig::WAYLAND)
