// The module table and the resource lookup of KERNEL32 (FindResourceA, FindResourceExA,
// LoadResource, LockResource, SizeofResource, GetModuleHandleA).
#include "kernel/module.h"

#include <memory>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/handle_tags.h"
#include "res_file.h"

// The build defines these in a generated source of the program's executable; an executable
// without them has a module with no resources.
extern "C" {
extern const unsigned char starfield_embedded_res[] __attribute__((weak));
extern const size_t starfield_embedded_res_size __attribute__((weak));
}

namespace kernel {
namespace {

struct Module {
    std::vector<uint8_t> bytes;
    std::vector<ResEntry> entries;
    std::vector<uintptr_t> resourceHandles;  // one per entry, same order
};

struct ResourceRef {
    uintptr_t module;
    size_t index;
};

HandleTable<Module>& Modules() {
    static HandleTable<Module> table(kModuleTag);
    return table;
}

HandleTable<ResourceRef>& Resources() {
    static HandleTable<ResourceRef> table(kResourceTag);
    return table;
}

uintptr_t AddModule(std::vector<uint8_t> bytes, std::vector<ResEntry> entries) {
    auto module = std::make_unique<Module>();
    Module* raw = module.get();
    raw->bytes = std::move(bytes);
    raw->entries = std::move(entries);
    uintptr_t handle = Modules().Insert(std::move(module));
    for (size_t i = 0; i < raw->entries.size(); ++i)
        raw->resourceHandles.push_back(
            Resources().Insert(std::make_unique<ResourceRef>(ResourceRef{handle, i})));
    return handle;
}

uintptr_t OwnModule() {
    static uintptr_t own = [] {
        std::vector<uint8_t> bytes;
        std::vector<ResEntry> entries;
        if (starfield_embedded_res != nullptr && &starfield_embedded_res_size != nullptr) {
            bytes.assign(starfield_embedded_res, starfield_embedded_res + starfield_embedded_res_size);
            // A damaged embedded file leaves the program with no resources; its lookups then
            // fail with ERROR_RESOURCE_DATA_NOT_FOUND.
            if (auto parsed = ParseResFile(bytes.data(), bytes.size())) entries = std::move(*parsed);
        }
        return AddModule(std::move(bytes), std::move(entries));
    }();
    return own;
}

uintptr_t ModuleHandleOf(HMODULE module) { return module ? uintptr_t(module) : OwnModule(); }

constexpr WORD kPrimaryLanguageMask = 0x3FF;
constexpr WORD kUserLanguage = 0x0409;  // English (United States), the runtime's UI language

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// The key of a lookup: an ordinal (MAKEINTRESOURCE or "#123") or a name compared without
// regard to ASCII case.
struct Query {
    bool isOrdinal = false;
    WORD ordinal = 0;
    const char* text = nullptr;
};

Query QueryOf(LPCSTR key) {
    Query q;
    if (IS_INTRESOURCE(key)) {
        q.isOrdinal = true;
        q.ordinal = WORD(uintptr_t(key));
        return q;
    }
    if (key[0] == '#') {
        unsigned value = 0;
        const char* p = key + 1;
        for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p) value = value * 10 + unsigned(*p - '0');
        if (*p == '\0' && p != key + 1 && value <= 0xFFFF) {
            q.isOrdinal = true;
            q.ordinal = WORD(value);
            return q;
        }
    }
    q.text = key;
    return q;
}

bool Matches(const ResName& name, const Query& q) {
    if (name.isOrdinal != q.isOrdinal) return false;
    if (q.isOrdinal) return name.ordinal == q.ordinal;
    size_t i = 0;
    for (; q.text[i] != '\0'; ++i)
        if (i == name.text.size() || UpperAscii(name.text[i]) != UpperAscii(char16_t(uint8_t(q.text[i]))))
            return false;
    return i == name.text.size();
}

// The language choice, in Windows' order. A specific request takes its exact language,
// the neutral sublanguage of its primary language, then the neutral language. A neutral
// request takes the neutral language, then the user language (US English here) and neutral
// English, and finally the lowest language id, as if the languages were sorted.
const ResEntry* PickLanguage(const std::vector<const ResEntry*>& candidates, WORD language) {
    auto find = [&](WORD wanted) -> const ResEntry* {
        for (const ResEntry* e : candidates)
            if (e->language == wanted) return e;
        return nullptr;
    };
    const WORD primary = language & kPrimaryLanguageMask;
    const WORD specific[] = {language, primary, LANG_NEUTRAL};
    const WORD neutral[] = {language, LANG_NEUTRAL, kUserLanguage,
                            WORD(kUserLanguage & kPrimaryLanguageMask)};
    if (primary != LANG_NEUTRAL) {
        for (WORD wanted : specific)
            if (const ResEntry* e = find(wanted)) return e;
        return nullptr;
    }
    for (WORD wanted : neutral)
        if (const ResEntry* e = find(wanted)) return e;
    const ResEntry* lowest = candidates.front();
    for (const ResEntry* e : candidates)
        if (e->language < lowest->language) lowest = e;
    return lowest;
}

const Module* FindModule(HMODULE module) {
    const Module* m = Modules().Find(ModuleHandleOf(module));
    if (!m) SetLastError(ERROR_INVALID_HANDLE);
    return m;
}

// The entry behind a resource handle, provided it belongs to the given module.
const ResEntry* EntryOf(HMODULE module, HRSRC resource, const Module** owner) {
    const ResourceRef* ref = Resources().Find(uintptr_t(resource));
    if (!ref || ref->module != ModuleHandleOf(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    *owner = Modules().Find(ref->module);
    return &(*owner)->entries[ref->index];
}

}  // namespace

HMODULE LoadModuleFromRes(const uint8_t* bytes, size_t size) {
    auto entries = ParseResFile(bytes, size);
    if (!entries) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return HMODULE(AddModule(std::vector<uint8_t>(bytes, bytes + size), std::move(*entries)));
}

BOOL UnloadModule(HMODULE module) {
    if (!module || uintptr_t(module) == OwnModule()) return FALSE;
    std::unique_ptr<Module> m = Modules().Remove(uintptr_t(module));
    if (!m) return FALSE;
    for (uintptr_t handle : m->resourceHandles) Resources().Remove(handle);
    return TRUE;
}

ResourceBytes ResourceData(HMODULE module, HRSRC resource) {
    const Module* owner;
    const ResEntry* e = EntryOf(module, resource, &owner);
    if (!e) return {};
    return {owner->bytes.data() + e->dataOffset, e->dataSize};
}

}  // namespace kernel

using namespace kernel;

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) {
        // The runtime loads no libraries: only the program itself is a module by name NULL.
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return HMODULE(OwnModule());
}

HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const Module* m = FindModule(module);
    if (!m) return nullptr;
    if (m->entries.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    Query typeQuery = QueryOf(type), nameQuery = QueryOf(name);
    bool typeFound = false;
    std::vector<const ResEntry*> candidates;
    for (const ResEntry& e : m->entries) {
        if (!Matches(e.type, typeQuery)) continue;
        typeFound = true;
        if (Matches(e.name, nameQuery)) candidates.push_back(&e);
    }
    if (candidates.empty()) {
        SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const ResEntry* chosen = PickLanguage(candidates, language);
    if (!chosen) {
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return HRSRC(m->resourceHandles[size_t(chosen - m->entries.data())]);
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceExA(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// As on Windows, the loaded resource is its data's address; LockResource hands it back.
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    ResourceBytes bytes = ResourceData(module, resource);
    return HGLOBAL(bytes.data);
}

LPVOID WINAPI LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    const Module* owner;
    const ResEntry* e = EntryOf(module, resource, &owner);
    return e ? DWORD(e->dataSize) : 0;
}

}  // extern "C"
