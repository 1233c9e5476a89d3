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
    # SDL loads its X11 and Wayland back ends at run time, so shlibdeps cannot see them; the
    # fonts are the faces the programs ask for.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
