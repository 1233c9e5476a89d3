// The five programs' compiled resource files, embedded in this test executable by the build.
#pragma once
#include <cstddef>

// The extern "C" gives each const array and its size external linkage under exactly these names,
// which the embedded data must define.
#define EMBEDDED(name)                     \
    extern "C" const unsigned char name[]; \
    extern "C" const size_t name##_size;
EMBEDDED(starfield_basic_res)
EMBEDDED(starfield_overlay_res)
EMBEDDED(starfield_timed_res)
EMBEDDED(starfield_modal_res)
EMBEDDED(starfield_compact_res)
#undef EMBEDDED

struct ProgramRes {
    const char* name;
    const unsigned char* res;
    size_t size;
};

// The order matters: the resource tests pick programs by index, 3 being the modal one. Each name
// is also the executable's file name without .exe.
inline const ProgramRes kProgramRes[] = {
    {"starfield-basic", starfield_basic_res, starfield_basic_res_size},
    {"starfield-overlay", starfield_overlay_res, starfield_overlay_res_size},
    {"starfield-timed", starfield_timed_res, starfield_timed_res_size},
    {"starfield-modal", starfield_modal_res, starfield_modal_res_size},
    {"starfield-compact", starfield_compact_res, starfield_compact_res_size},
};
