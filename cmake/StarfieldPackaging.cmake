# Packages of what cmake/StarfieldInstall.cmake installs, made by `cpack` in a build directory
# (./dev package does it for both builds):
#   native build:  starfield_<version>_<arch>.deb, dependencies found by dpkg-shlibdeps
#   Windows build: starfield-<version>-windows.zip, the five .exe files and how to run them
set(CPACK_PACKAGE_NAME starfield)
set(CPACK_PACKAGE_VENDOR "The starfield developers")
set(CPACK_PACKAGE_CONTACT "The starfield developers <starfield@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME starfield-${PROJECT_VERSION}-windows)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The X libraries come from shlibdeps; the fonts are the faces the programs ask for.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)

# `cmake --build build --target uninstall` removes what `cmake --install build` put in place,
# as its install_manifest.txt lists it (DESTDIR as at the install), then each folder on the way
# up from those files to the prefix that is left empty. `--prefix` overrides the prefix for
# one install only, so the install records the one it used.
install(CODE "file(WRITE \"${PROJECT_BINARY_DIR}/install_prefix.txt\" \"\${CMAKE_INSTALL_PREFIX}\")")
file(WRITE ${PROJECT_BINARY_DIR}/uninstall.cmake [[
set(manifest "${CMAKE_CURRENT_LIST_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "nothing to uninstall: ${manifest} is missing (cmake --install writes it)")
endif()
file(STRINGS "${manifest}" installed)
foreach(path IN LISTS installed)
    set(path "$ENV{DESTDIR}${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
    endif()
endforeach()
# The folders on the way up from each file to the prefix, while the removal left them empty;
# rmdir refuses a folder that holds anything, and a link, and either ends the climb.
set(prefix_file "${CMAKE_CURRENT_LIST_DIR}/install_prefix.txt")
if(EXISTS "${prefix_file}")
    file(READ "${prefix_file}" prefix)
    cmake_path(NORMAL_PATH prefix)
    foreach(path IN LISTS installed)
        cmake_path(GET path PARENT_PATH folder)
        cmake_path(NORMAL_PATH folder)
        cmake_path(IS_PREFIX prefix "${folder}" inside)
        while(inside AND NOT folder STREQUAL prefix)
            execute_process(COMMAND rmdir "$ENV{DESTDIR}${folder}" RESULT_VARIABLE kept ERROR_QUIET)
            if(kept)
                break()
            endif()
            message(STATUS "Removing the empty folder $ENV{DESTDIR}${folder}")
            cmake_path(GET folder PARENT_PATH folder)
        endwhile()
    endforeach()
endif()
file(REMOVE "${manifest}" "${prefix_file}")
]])
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/uninstall.cmake VERBATIM)
