// The tags of every handle table in the runtime, in one list so that no two kinds of handle
// share a tag and one kind is never taken for another.
#pragma once
#include <cstdint>

namespace kernel {

// GDI objects: one tag per object kind, kGdiFirstTag + gdi::Kind.
constexpr uint8_t kGdiFirstTag = 0x60;
constexpr uint8_t kGdiTagCount = 16;

// KERNEL32
constexpr uint8_t kModuleTag = 0xA0;
constexpr uint8_t kResourceTag = 0xA1;
constexpr uint8_t kGlobalMemoryTag = 0xA2;

// USER32
constexpr uint8_t kIconTag = 0xA3;
constexpr uint8_t kCursorTag = 0xA4;
constexpr uint8_t kWindowTag = 0xB0;

}  // namespace kernel
