# What `cmake --install` puts in place: the five programs and, natively, a menu entry for
# each, the icon in the hicolor theme and the AppStream description. Tests, benchmarks,
# probes and tools are never installed.
include(GNUInstallDirs)

# program | menu name | one-line comment
set(STARFIELD_PROGRAMS
    "starfield-basic|Starfield|Fly through a field of stars"
    "starfield-compact|Starfield Compact|Fly through a field of stars in a smaller window"
    "starfield-overlay|Starfield Overlay|A dark window on purpose: its text layer covers the stars"
    "starfield-timed|Starfield Timed|A dark window on purpose: its stars wait for a timer that never runs"
    "starfield-modal|Starfield Modal|White text scrolling up in a dialog window")

set(STARFIELD_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(STARFIELD_APPSTREAM_ID org.starfield.Starfield)

set(launchables "")
set(binaries "")
foreach(entry IN LISTS STARFIELD_PROGRAMS)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 program)
    list(GET fields 1 desktop_name)
    list(GET fields 2 desktop_comment)
    if(WIN32)
        install(TARGETS ${program} RUNTIME DESTINATION .)
        continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The window's X11 class is the executable's name, so launchers match the running window.
    configure_file(${STARFIELD_PACKAGING_DIR}/starfield.desktop.in
                   ${PROJECT_BINARY_DIR}/packaging/${program}.desktop @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    string(APPEND launchables "  <launchable type=\"desktop-id\">${program}.desktop</launchable>\n")
    string(APPEND binaries "    <binary>${program}</binary>\n")
endforeach()

if(WIN32)
    install(FILES ${STARFIELD_PACKAGING_DIR}/README-windows.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
    foreach(size IN LISTS STARFIELD_ICON_SIZES)
        install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/starfield.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    configure_file(${STARFIELD_PACKAGING_DIR}/starfield.metainfo.xml.in
                   ${PROJECT_BINARY_DIR}/packaging/${STARFIELD_APPSTREAM_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${STARFIELD_APPSTREAM_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
