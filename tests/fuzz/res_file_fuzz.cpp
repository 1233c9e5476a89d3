// The .res reader on arbitrary bytes: a list whose every record lies inside the bytes, or
// nothing.
#include <cstddef>
#include <cstdint>

#include "res_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto entries = kernel::ParseResFile(data, size);
    if (!entries) return 0;
    for (const kernel::ResEntry& entry : *entries)
        if (entry.dataOffset > size || entry.dataSize > size - entry.dataOffset) __builtin_trap();
    return 0;
}
