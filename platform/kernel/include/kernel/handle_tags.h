// The tags of the kernel's and the resource readers' handle tables. Each kind of handle has
// its own tag, so one kind is never taken for another.
#pragma once
#include <cstdint>

namespace kernel {

constexpr uint8_t kModuleTag = 0xA0;
constexpr uint8_t kResourceTag = 0xA1;
constexpr uint8_t kGlobalMemoryTag = 0xA2;
constexpr uint8_t kIconTag = 0xA3;
constexpr uint8_t kCursorTag = 0xA4;

}  // namespace kernel
