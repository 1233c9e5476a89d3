# win32api: what program code links to reach the Win32 subset. Natively that is our runtime
# in platform/; in the Windows build it is the real system libraries.
add_library(win32api INTERFACE)
if(WIN32)
    target_link_libraries(win32api INTERFACE user32 gdi32 msimg32 comctl32 kernel32)
    target_link_options(win32api INTERFACE -static)
else()
    target_link_libraries(win32api INTERFACE platform)
endif()
