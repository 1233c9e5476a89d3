/*
 * Keeps the registered window classes in one process-wide list and looks them up by name.
 * RegisterClassExA checks the caller's record, refuses a name that FindClass already finds, then
 * copies the fields into a new entry at the end of the list. The dialog class is held apart from
 * that list, so registering classes does not change it.
 */
#include "window_class.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace user {
namespace {

// Atoms of registered classes start where they do on Windows.
constexpr ATOM kFirstClassAtom = 0xC000;

// Entries are held by pointer, so the addresses FindClass hands out stay valid when the vector
// grows.
std::vector<std::unique_ptr<WindowClass>>& Registered() {
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

bool IsValidClassRecord(const WNDCLASSEXA* record) {
    // The integer-atom test must come before the read of the first character, because such a value
    // is not a readable address.
    return record && record->cbSize == sizeof(WNDCLASSEXA) && record->lpfnWndProc && record->lpszClassName &&
           !IS_INTRESOURCE(record->lpszClassName) && record->lpszClassName[0] && record->cbClsExtra >= 0 &&
           record->cbWndExtra >= 0;
}

}  // namespace

const WindowClass* FindClass(const std::string& name) {
    for (const auto& windowClass : Registered())
        if (strcasecmp(windowClass->name.c_str(), name.c_str()) == 0) return windowClass.get();
    return nullptr;
}

const WindowClass& DialogClass() {
    static const WindowClass dialogClass = [] {
        WindowClass c;
        c.name = "#32770";
        c.procedure = DefDlgProcA;
        c.windowExtra = DLGWINDOWEXTRA;
        return c;
    }();
    return dialogClass;
}

}  // namespace user

using namespace user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* record) {
    if (!IsValidClassRecord(record)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(record->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->name = record->lpszClassName;
    // Base plus index, taken before the entry is added: the first class gets 0xC000, the third
    // 0xC002.
    windowClass->atom = ATOM(kFirstClassAtom + Registered().size());
    windowClass->style = record->style;
    windowClass->procedure = record->lpfnWndProc;
    windowClass->classExtra = record->cbClsExtra;
    windowClass->windowExtra = record->cbWndExtra;
    windowClass->instance = record->hInstance;
    windowClass->icon = record->hIcon;
    windowClass->cursor = record->hCursor;
    windowClass->background = record->hbrBackground;
    windowClass->smallIcon = record->hIconSm;
    ATOM atom = windowClass->atom;
    Registered().push_back(std::move(windowClass));
    return atom;
}
