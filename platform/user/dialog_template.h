// Reads a DLGTEMPLATEEX resource into its fields. Only templates without controls or menu
// are accepted, as the programs' main windows have neither and this window system builds
// neither; anything truncated, unterminated or not an extended template is rejected.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace user {

struct DialogTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    // The window class: a name, or an atom (classOrdinal non-zero, className then "#atom",
    // the form RegisterClass atoms are named by). Both empty: the predefined dialog class.
    std::string className;
    uint16_t classOrdinal = 0;
    std::string title;
    // The font of DS_SETFONT templates.
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::string typeface;
};

// Strings are turned into the ANSI strings of the A functions: UTF-16 units up to 0xFF map
// to the byte of the same value, any other to '?'.
std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t size);

}  // namespace user
