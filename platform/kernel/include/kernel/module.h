// Modules and their resources. The program's own module (GetModuleHandleA(NULL)) carries the
// .res bytes that the build embeds in the executable; tests make further modules from any
// .res bytes. Resource handles are checked: one from an unloaded module finds nothing.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kernel {

// A new module holding a copy of the given .res file, or NULL when the bytes are not a
// well-formed .res file (nothing is loaded then).
HMODULE LoadModuleFromRes(const uint8_t* bytes, size_t size);

// Drops a module made by LoadModuleFromRes; its resource handles and data become invalid.
// FALSE for the program's own module or a handle that is not a module.
BOOL UnloadModule(HMODULE module);

// The bytes of a resource found with FindResourceA / FindResourceExA, bounds included, so a
// reader never needs to trust a size it did not check. {nullptr, 0} for a stale handle.
struct ResourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
ResourceBytes ResourceData(HMODULE module, HRSRC resource);

}  // namespace kernel
