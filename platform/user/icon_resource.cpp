// LoadIconA, LoadCursorA and the icon handle table.
#include "icon_resource.h"

#include <map>
#include <memory>
#include <utility>

#include "kernel/handle_table.h"
#include "kernel/handle_tags.h"
#include "kernel/module.h"
#include "icon_image.h"

namespace user {
namespace {

constexpr WORD kApplicationIconId = 32512;  // IDI_APPLICATION
// The same number as the icon's id; the loader called decides which is meant.
constexpr WORD kArrowCursorId = 32512;      // IDC_ARROW

// Keeps the image decoded at the standard size together with its source, so that IconImageForSize
// can go back to the group for another size.
struct Icon {
    IconImage image;
    HMODULE module = nullptr;  // with group: where the icon came from; NULL: the application icon
    HRSRC group = nullptr;
};

struct Cursor {
    WORD id;
};

// Built at the first call, so it does not depend on the initialisation order of other files.
kernel::HandleTable<Icon>& Icons() {
    static kernel::HandleTable<Icon> table(kernel::kIconTag);
    return table;
}

// Shared icons by (module, group resource); key {0, 0} is the application icon.
std::map<std::pair<uintptr_t, uintptr_t>, uintptr_t>& SharedIcons() {
    static std::map<std::pair<uintptr_t, uintptr_t>, uintptr_t> icons;
    return icons;
}

// Goes from group to entry to RT_ICON resource to pixels. Data that does not parse or decode sets
// ERROR_INVALID_DATA here; a missing image keeps the error FindResourceA left.
std::optional<IconImage> ReadGroupImage(HMODULE module, HRSRC group, int size) {
    kernel::ResourceBytes groupBytes = kernel::ResourceData(module, group);
    if (!groupBytes.data) return std::nullopt;
    auto entries = ParseIconGroup(groupBytes.data, groupBytes.size);
    if (!entries) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    // Indexing needs no empty check, as ParseIconGroup rejects a group without entries.
    const IconGroupEntry& entry = (*entries)[PickIconEntry(*entries, size)];
    HRSRC imageResource = FindResourceA(module, MAKEINTRESOURCEA(entry.id), RT_ICON);
    if (!imageResource) return std::nullopt;
    kernel::ResourceBytes imageBytes = kernel::ResourceData(module, imageResource);
    auto image = DecodeIconImage(imageBytes.data, imageBytes.size);
    if (!image) SetLastError(ERROR_INVALID_DATA);
    return image;
}

HICON Shared(HMODULE module, HRSRC group) {
    auto it = SharedIcons().find({uintptr_t(module), uintptr_t(group)});
    // The handle is checked in the table too, so a map entry whose icon is gone counts as not
    // loaded and Share then replaces it.
    return it != SharedIcons().end() && Icons().Find(it->second) ? HICON(it->second) : nullptr;
}

// The table takes ownership of the icon; the map holds only its handle. Callers try Shared first,
// since this makes a new handle each time and overwrites the map entry.
HICON Share(HMODULE module, HRSRC group, IconImage image) {
    auto icon = std::make_unique<Icon>();
    icon->image = std::move(image);
    icon->module = module;
    icon->group = group;
    uintptr_t handle = Icons().Insert(std::move(icon));
    SharedIcons()[{uintptr_t(module), uintptr_t(group)}] = handle;
    return HICON(handle);
}

// Drawn at the first request; later ones find it under the null key.
HICON ApplicationIcon() {
    if (HICON icon = Shared(nullptr, nullptr)) return icon;
    return Share(nullptr, nullptr, DrawApplicationIcon(kStandardIconSize));
}

}  // namespace

const IconImage* FindIcon(HICON icon) {
    const Icon* found = Icons().Find(uintptr_t(icon));
    return found ? &found->image : nullptr;
}

// Does not use the stored image: the group is read again and the entry picked afresh, so a
// 48-pixel request can get a more detailed image than the 32-pixel one held.
std::optional<IconImage> IconImageForSize(HICON icon, int size) {
    const Icon* found = Icons().Find(uintptr_t(icon));
    if (!found || size <= 0) return std::nullopt;
    // Only the application icon has no group.
    if (!found->group) return DrawApplicationIcon(size);
    return ReadGroupImage(found->module, found->group, size);
}

std::optional<IconImage> LoadGroupIconImage(HMODULE module, LPCSTR name, int size) {
    HRSRC group = FindResourceA(module, name, RT_GROUP_ICON);
    if (!group) return std::nullopt;
    return ReadGroupImage(module, group, size);
}

}  // namespace user

using namespace user;

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr) {
        // The system's icons: the runtime has only the application icon.
        if (IS_INTRESOURCE(name) && WORD(uintptr_t(name)) == kApplicationIconId) return ApplicationIcon();
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HRSRC group = FindResourceA(instance, name, RT_GROUP_ICON);
    if (!group) return nullptr;
    // Looked up before decoding, so a repeated load parses nothing. A failed decode below stores
    // nothing, and the next load tries again.
    if (HICON icon = Shared(instance, group)) return icon;
    auto image = ReadGroupImage(instance, group, kStandardIconSize);
    if (!image) return nullptr;
    return Share(instance, group, std::move(*image));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Cursors have their own table and tag, apart from the icons.
    static kernel::HandleTable<Cursor> cursors(kernel::kCursorTag);
    static uintptr_t arrow = 0;
    // The runtime draws no cursors of its own: only the system arrow exists, as a handle.
    if (instance != nullptr || !IS_INTRESOURCE(name) || WORD(uintptr_t(name)) != kArrowCursorId) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Zero means not made yet; later calls return the same handle.
    if (!arrow) arrow = cursors.Insert(std::make_unique<Cursor>(Cursor{kArrowCursorId}));
    return HCURSOR(arrow);
}

}  // extern "C"
