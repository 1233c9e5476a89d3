// GlobalAlloc and its companions. Movable blocks live behind checked handles with a lock
// count; a fixed block's handle is its address, as on Windows, and is looked up in a
// table of live blocks, so a stale handle or a second free fails instead of crashing.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "kernel/handle_table.h"
#include "kernel/handle_tags.h"

namespace {

// A 32-bit process cannot hold a larger block; refusing it early also keeps absurd requests
// away from the host allocator.
constexpr SIZE_T kMaxBlock = 0x7FFFFFFF;

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    SIZE_T size = 0;
    unsigned lockCount = 0;
};

kernel::HandleTable<Block>& MovableBlocks() {
    static kernel::HandleTable<Block> table(kernel::kGlobalMemoryTag);
    return table;
}

std::unordered_map<uintptr_t, Block>& FixedBlocks() {
    static std::unordered_map<uintptr_t, Block> blocks;
    return blocks;
}

Block* FindBlock(HGLOBAL memory, bool* movable) {
    if (Block* b = MovableBlocks().Find(uintptr_t(memory))) {
        *movable = true;
        return b;
    }
    auto it = FixedBlocks().find(uintptr_t(memory));
    if (it != FixedBlocks().end()) {
        *movable = false;
        return &it->second;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    Block block;
    block.size = bytes;
    // A movable block of size 0 is allocated discarded: it has a handle but no memory.
    bool movable = (flags & GMEM_MOVEABLE) != 0;
    if (bytes > kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes > 0 || !movable) {
        block.bytes.reset(new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]);
        if (!block.bytes) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (flags & GMEM_ZEROINIT) std::memset(block.bytes.get(), 0, bytes);
    }
    if (movable) return HGLOBAL(MovableBlocks().Insert(std::make_unique<Block>(std::move(block))));
    uintptr_t address = uintptr_t(block.bytes.get());
    FixedBlocks().emplace(address, std::move(block));
    return HGLOBAL(address);
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    bool movable;
    Block* b = FindBlock(memory, &movable);
    if (!b) return nullptr;
    if (!movable) return memory;
    if (!b->bytes) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    ++b->lockCount;
    return b->bytes.get();
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    bool movable;
    Block* b = FindBlock(memory, &movable);
    if (!b) return FALSE;
    if (!movable) return TRUE;  // a fixed block has no lock count to drop
    if (b->lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --b->lockCount;
    if (b->lockCount > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

// NULL on success, the handle itself when it names no block.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (MovableBlocks().Remove(uintptr_t(memory))) return nullptr;
    if (FixedBlocks().erase(uintptr_t(memory)) == 1) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    bool movable;
    Block* b = FindBlock(memory, &movable);
    if (!b) return 0;
    return b->bytes ? b->size : 0;
}

}  // extern "C"
