# The web build: our runtime and the programs compiled to WebAssembly with emscripten
# (emcmake cmake ... -DSTARFIELD_FREETYPE_SOURCE=<Debian's FreeType source tree>).
# web/build-site.sh drives it and writes the site from its output.
#
#   STARFIELD_FREETYPE_SOURCE    FreeType, compiled here with emcc as the target `freetype`
#   starfield_web_program(NAME)  link options of a program page: its .js + .wasm pair and the
#                                browser loop through Asyncify

set(STARFIELD_FREETYPE_SOURCE "" CACHE PATH "Unpacked FreeType source tree for the web build")
if(NOT EXISTS "${STARFIELD_FREETYPE_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "STARFIELD_FREETYPE_SOURCE must name an unpacked FreeType source tree")
endif()

# This emscripten's libc++ has no constexpr std::vector, so the runtime's handle tables cannot
# be constant-initialized; nothing touches them before main(), so ordinary start-up
# initialization is equally safe here.
add_compile_definitions(constinit=)

# FreeType as Debian configures it (its patched ftoption.h), without the optional libraries:
# the programs load plain TrueType outlines and nothing compressed.
foreach(library ZLIB BZIP2 PNG HARFBUZZ BROTLI)
    set(FT_DISABLE_${library} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
block()
    # FreeType is not our code: its own warnings are not ours to fix.
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
    add_subdirectory(${STARFIELD_FREETYPE_SOURCE} freetype EXCLUDE_FROM_ALL SYSTEM)
endblock()
# Bulk memory: a copy or fill of unknown size compiles to WebAssembly's own memory.copy and
# memory.fill. Without it every copy of 512 bytes or more (each row a blit copies) is a call
# out to JavaScript, and fills are a byte loop. (Set after FreeType's block, which empties
# this directory's options.)
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)
target_compile_options(freetype PRIVATE -mbulk-memory)
# With bulk memory the compiler keeps thread-local storage, which the linker allows only with
# atomics and so shared memory; the one thread-local, the last error, compiles without it and
# becomes a plain variable, as every thread-local does in a build without threads.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL set_source_files_properties
    ${CMAKE_SOURCE_DIR}/platform/kernel/last_error.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/platform/kernel
    PROPERTIES COMPILE_OPTIONS -mno-bulk-memory)

# The faces the programs ask for, resolved now by the native fontconfig exactly as the
# native runtime asks it (face, weight, slant, outlines only). The picked files are
# embedded in the pages that draw text; the runtime's font matching reads the table.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../text-overlay/text_block.h overlay_face_line
     REGEX "^#define OVERLAY_FONT_FACE ")
string(REGEX REPLACE "^#define OVERLAY_FONT_FACE \"(.*)\".*$" "\\1" STARFIELD_OVERLAY_FACE "${overlay_face_line}")
find_program(STARFIELD_FC_MATCH fc-match REQUIRED)
# Debian's python3 first: its fontTools (python3-fonttools) cuts the embedded fonts.
find_program(STARFIELD_PYTHON python3 HINTS /usr/bin REQUIRED)
# The characters Windows-1252 has: every byte as Latin-1, and 0x80..0x9F as that code page
# maps them.
execute_process(
    COMMAND ${STARFIELD_PYTHON} -c "print(','.join('%04X' % c for c in sorted(set(range(256)) | set(map(ord, bytes(range(0x80, 0xA0)).decode('cp1252', 'ignore'))))))"
    OUTPUT_VARIABLE STARFIELD_ANSI_UNICODES OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(font_entries "")
set(faces_without_instructions "")
set(font_declarations "")
set(font_sources "")
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/web/fonts)
set(font_files "")  # the cut files, each once
# FW_NORMAL, roman: what the overlay's CreateFontA asks for.
foreach(request "${STARFIELD_OVERLAY_FACE}|400|0")
    string(REPLACE "|" ";" fields "${request}")
    list(GET fields 0 face)
    list(GET fields 1 weight)
    list(GET fields 2 italic)
    # fontconfig's weight scale: 80 regular, 200 bold; slant 0 roman, 100 italic.
    if(weight GREATER_EQUAL 600)
        set(fc_weight 200)
    else()
        set(fc_weight 80)
    endif()
    if(italic)
        set(fc_slant 100)
    else()
        set(fc_slant 0)
    endif()
    string(REPLACE "-" "\\-" escaped_face "${face}")
    execute_process(
        COMMAND ${STARFIELD_FC_MATCH} -f "%{file}|%{index}|%{family[0]}|%{weight}|%{slant}"
                "${escaped_face}:weight=${fc_weight}:slant=${fc_slant}:outline=True"
        OUTPUT_VARIABLE answer RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR answer STREQUAL "")
        message(FATAL_ERROR "fc-match found no font for \"${face}\"")
    endif()
    string(REPLACE "|" ";" answer "${answer}")
    list(GET answer 0 path)
    list(GET answer 1 index)
    list(GET answer 2 family)
    list(GET answer 3 file_weight)
    list(GET answer 4 file_slant)
    if(file_weight GREATER_EQUAL 180)
        set(file_weight 700)
    else()
        set(file_weight 400)
    endif()
    if(file_slant GREATER 0)
        set(file_italic true)
    else()
        set(file_italic false)
    endif()
    cmake_path(GET path FILENAME file_name)
    # The programs draw Windows-1252 text only: the embedded file keeps those characters'
    # glyphs and everything else that shapes them (hinting, metrics, the missing glyph).
    set(cut ${PROJECT_BINARY_DIR}/web/fonts/${file_name})
    execute_process(
        COMMAND ${STARFIELD_PYTHON} -m fontTools.subset ${path} --unicodes=${STARFIELD_ANSI_UNICODES}
                --notdef-outline --no-prune-unicode-ranges --layout-features= --output-file=${cut}
        RESULT_VARIABLE status ERROR_VARIABLE subset_errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "fontTools could not cut ${path} to Windows-1252: ${subset_errors}")
    endif()
    execute_process(
        COMMAND ${STARFIELD_PYTHON} -c "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); print(int('fpgm' in f or 'prep' in f))" ${cut}
        OUTPUT_VARIABLE instructed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT instructed)
        list(APPEND faces_without_instructions "${file_name}")
    endif()
    # The cut file's bytes go into the module itself (web-font-files): FreeType reads them
    # from memory, so the page needs no file system, and nothing is set up to hold them.
    list(FIND font_files "${cut}" file_number)
    set(first_use FALSE)
    if(file_number EQUAL -1)
        list(LENGTH font_files file_number)
        list(APPEND font_files "${cut}")
        set(first_use TRUE)
    endif()
    set(symbol starfield_font_file_${file_number})
    if(first_use)
        string(APPEND font_declarations "extern \"C\" [[gnu::weak]] const unsigned char ${symbol}[];\n"
                                        "extern \"C\" [[gnu::weak]] const size_t ${symbol}_size;\n")
        set(source ${PROJECT_BINARY_DIR}/web/${symbol}.cpp)
        add_custom_command(OUTPUT ${source}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${cut} -DOUTPUT=${source} -DSYMBOL=${symbol}
                    -P ${CMAKE_CURRENT_LIST_DIR}/EmbedBytes.cmake
            DEPENDS ${cut} ${CMAKE_CURRENT_LIST_DIR}/EmbedBytes.cmake
            COMMENT "Embedding ${file_name}"
            VERBATIM)
        list(APPEND font_sources ${source})
    endif()
    string(APPEND font_entries
        "    {\"${face}\", ${weight}, ${italic}, {\"${file_name}\", ${symbol}, &${symbol}_size, ${index}, \"${family}\", ${file_weight}, ${file_italic}}},\n")
    message(STATUS "Web build: \"${face}\" is ${path}, cut to Windows-1252")
endforeach()
# Only the modules the embedded faces need are registered, and the linker drops the rest: the
# TrueType driver and its tables, and the one-bit renderer, the only kind of image text is
# drawn as. FreeType hints a face with hinting instructions itself, and only a face without
# them through the auto-hinter, which is then registered too.
if(faces_without_instructions)
    set(autohinter "FT_USE_MODULE(FT_Module_Class, autofit_module_class)\n")
    message(STATUS "Web build: ${faces_without_instructions} without hinting instructions: auto-hinted")
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/freetype-modules/starfield-freetype-modules.h CONTENT
"// Generated by cmake/WebBuild.cmake; do not edit.
${autohinter}FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
")
target_include_directories(freetype PRIVATE ${PROJECT_BINARY_DIR}/freetype-modules)
target_compile_definitions(freetype PRIVATE "FT_CONFIG_MODULES_H=<starfield-freetype-modules.h>")

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web/embedded_font_files.inc
     CONTENT "// Generated by cmake/WebBuild.cmake; do not edit.\n${font_declarations}")
# Only the programs that draw text link the bytes; in the others the weak names stay null.
add_library(web-font-files OBJECT ${font_sources})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web/embedded_fonts.inc
     CONTENT "// Generated by cmake/WebBuild.cmake from fc-match; do not edit.\n${font_entries}")
set(STARFIELD_WEB_FONT_TABLE_DIR ${PROJECT_BINARY_DIR}/web)

# Only what is on the stack when the thread waits for the browser is instrumented: the
# entry, the two message loops and the fetch, and the backend's pump and wait, through which
# the page gets its turn. Instrumenting every function more than halves the paint rate.
# The names are those of the module's name section, one a line.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web/asyncify-only.txt CONTENT
"main
__main_argc_argv
__original_main
ProgramEntry()
StarfieldWinMain(*)
RunMessageLoop(*)
DialogBoxParamA
GetMessageA
*PumpInput(*)
*WebBackend::Poll(*)
*WebBackend::Wait(*)
")

# Data starts above the first 64 KB, which Windows never maps: that is what tells a
# MAKEINTRESOURCE id from a pointer to a name. No program reads a file (the fonts are in the
# module), so none carries a file system.
set(STARFIELD_WEB_LINK_OPTIONS
    -sGLOBAL_BASE=65536 -sFILESYSTEM=0
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_ONLY=@${PROJECT_BINARY_DIR}/web/asyncify-only.txt
    -sMODULARIZE -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=16MB
    -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=['callMain']")

function(starfield_web_program name)
    string(REPLACE "-" "_" export_name ${name})
    target_link_options(${name} PRIVATE ${STARFIELD_WEB_LINK_OPTIONS} -sEXPORT_NAME=${export_name})
    set_target_properties(${name} PROPERTIES SUFFIX ".js")
    # The link reads these files, which its command line only names.
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/web/asyncify-only.txt)
    get_target_property(libraries ${name}-procedure INTERFACE_LINK_LIBRARIES)
    # The programs that draw text carry the fonts' bytes; the others, a third smaller, none.
    if("text-overlay" IN_LIST libraries)
        target_link_libraries(${name} PRIVATE web-font-files)
    endif()
endfunction()
