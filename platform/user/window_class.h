// Window classes: those the program registers and the predefined dialog class, found by
// name without regard to case.
#pragma once
#include <windows.h>

#include <string>

namespace user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    HICON smallIcon = nullptr;
};

const WindowClass* FindClass(const std::string& name);
// The class of templates that name none; its procedure is DefDlgProcA.
const WindowClass& DialogClass();

}  // namespace user
