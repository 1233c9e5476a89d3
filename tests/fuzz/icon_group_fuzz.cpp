// The icon-group reader and the choice among its entries on arbitrary bytes: a group whose
// choice is one of its entries at every size asked for, or nothing.
#include <cstddef>
#include <cstdint>

#include "icon_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto entries = user::ParseIconGroup(data, size);
    if (!entries) return 0;
    for (int iconSize : {16, 32, 48, 256})
        if (user::PickIconEntry(*entries, iconSize) >= entries->size()) __builtin_trap();
    return 0;
}
