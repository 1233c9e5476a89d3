# Programs and their resources. Both builds compile a program's resource script with the
# same windres: the Windows build links the compiled resources into the PE executable as
# usual; the native build compiles them to a .res file whose bytes are embedded in the
# executable, where platform/kernel reads them as the program's own module.
#
#   starfield_program(NAME RC_FILE SOURCES...)
#       A GUI executable NAME from SOURCES with the resources of RC_FILE; link the program's
#       libraries to NAME afterwards.
#   starfield_embed_resources(TARGET RC_FILE [SYMBOL name])
#       Natively: compiles RC_FILE and embeds the .res bytes in TARGET. With the default
#       symbol they become TARGET's own module (GetModuleHandleA(NULL)); with another, a test
#       gets `extern "C" const unsigned char name[]` and `const size_t name_size` to hand to
#       kernel::LoadModuleFromRes.
#
# Resource scripts name files relative to resources/ (ICON "starfield.ico").

# Any windres that knows the 32-bit PE target will do: mingw-w64's i686 or x86_64 one, or a
# plain multi-target windres. The target is named so the x86_64 one makes i686 objects too.
find_program(STARFIELD_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres REQUIRED)
set(STARFIELD_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)
cmake_path(NORMAL_PATH STARFIELD_RESOURCES_DIR)
set(_STARFIELD_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedBytes.cmake)

# Adds (once per directory) the windres step RC_FILE -> OUTPUT in FORMAT (res or coff).
function(_starfield_compile_rc rc_file format output_var)
    cmake_path(ABSOLUTE_PATH rc_file NORMALIZE)
    cmake_path(GET rc_file STEM stem)
    string(MD5 key "${rc_file}")
    if(format STREQUAL "coff")
        set(output ${CMAKE_CURRENT_BINARY_DIR}/resources/${stem}-${key}.res.o)
    else()
        set(output ${CMAKE_CURRENT_BINARY_DIR}/resources/${stem}-${key}.res)
    endif()
    get_property(done DIRECTORY PROPERTY _starfield_rc_${key}_${format} SET)
    if(NOT done)
        # windres reads no dependency list, so depend on every file resources/ offers.
        file(GLOB resource_files ${STARFIELD_RESOURCES_DIR}/*.ico)
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/resources
            COMMAND ${STARFIELD_WINDRES} --target=pe-i386 -O ${format} -I ${STARFIELD_RESOURCES_DIR} -i ${rc_file} -o ${output}
            DEPENDS ${rc_file} ${resource_files}
            COMMENT "Compiling resources ${stem}.rc"
            VERBATIM)
        set_property(DIRECTORY PROPERTY _starfield_rc_${key}_${format} TRUE)
    endif()
    set(${output_var} ${output} PARENT_SCOPE)
endfunction()

function(starfield_embed_resources target rc_file)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "SYMBOL" "")
    if(NOT arg_SYMBOL)
        set(arg_SYMBOL starfield_embedded_res)
    endif()
    _starfield_compile_rc(${rc_file} res res_file)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}-${arg_SYMBOL}.cpp)
    add_custom_command(OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${res_file} -DOUTPUT=${source} -DSYMBOL=${arg_SYMBOL}
                -P ${_STARFIELD_EMBED_SCRIPT}
        DEPENDS ${res_file} ${_STARFIELD_EMBED_SCRIPT}
        COMMENT "Embedding resources ${arg_SYMBOL} in ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source})
endfunction()

function(starfield_program name rc_file)
    add_executable(${name} WIN32 ${ARGN})
    target_link_libraries(${name} PRIVATE win32api)
    if(WIN32)
        _starfield_compile_rc(${rc_file} coff resource_object)
        target_sources(${name} PRIVATE ${resource_object})
        set_source_files_properties(${resource_object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    else()
        starfield_embed_resources(${name} ${rc_file})
    endif()
endfunction()
