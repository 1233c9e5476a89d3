# Fonts and text: sources listed by the text code, included from the gdi folder.
if(EMSCRIPTEN)
    target_link_libraries(platform PRIVATE freetype)
    target_include_directories(platform PRIVATE ${STARFIELD_WEB_FONT_TABLE_DIR})
    target_sources(platform PRIVATE ${PROJECT_SOURCE_DIR}/web/embedded_font_matching.cpp)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(platform PRIVATE PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
    target_sources(platform PRIVATE font_matching.cpp)
endif()
target_sources(platform PRIVATE
    draw_text.cpp
    font_cache.cpp
    font_face.cpp
    font_object.cpp
    text_attributes.cpp
    text_codepage.cpp
    text_layout.cpp
    text_raster.cpp)
