// Reads a DLGTEMPLATEEX resource into its fields. Only templates without controls are
// accepted, as the programs' main windows have none; anything truncated, misaligned or not
// an extended template is rejected.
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
    std::string className;                  // empty: the predefined dialog class
    std::string title;
    // The font of DS_SETFONT templates.
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::string typeface;
};

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t size);

}  // namespace user
