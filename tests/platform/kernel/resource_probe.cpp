// A program built like the real ones, to check that its own module carries the embedded
// resources and that the start-up calls work. Exit code 0 when everything was found; the
// test passes it the arguments `"two words" x` to check the command line.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

int main() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "resource probe: %s (error %lu)\n", what, (unsigned long)GetLastError());
            ++failures;
        }
    };
    HMODULE module = GetModuleHandleA(NULL);
    check(module != NULL, "no module handle");
    check(LoadIconA(module, MAKEINTRESOURCE(200)) != NULL, "no icon group 200");
    HRSRC dialog = FindResourceA(module, "MyDialog", RT_DIALOG);
    check(dialog != NULL, "no template MyDialog");
    check(SizeofResource(module, dialog) == 82, "template is not 82 bytes");
    const char* line = GetCommandLineA();
    const char* tail = "\"two words\" x";
    size_t length = std::strlen(line);
    check(length > std::strlen(tail) && std::strcmp(line + length - std::strlen(tail), tail) == 0,
          "command line");
    InitCommonControls();
    std::printf("resource probe: %d failures\n", failures);
    ExitProcess(failures == 0 ? 0 : 1);
}
