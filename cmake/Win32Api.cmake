# win32api: what program code links to reach the Win32 subset. Natively that is our runtime
# in platform/: its Win32 headers, and the layers behind USER32, GDI32, MSIMG32, COMCTL32 and
# KERNEL32 linked without their internal headers. In the Windows build it is the real system
# libraries.
add_library(win32api INTERFACE)
if(WIN32)
    target_link_libraries(win32api INTERFACE user32 gdi32 msimg32 comctl32 kernel32)
    target_link_options(win32api INTERFACE -static)
else()
    target_link_libraries(win32api INTERFACE win32-headers
        $<LINK_ONLY:platform-user> $<LINK_ONLY:platform-text> $<LINK_ONLY:platform-gdi>
        $<LINK_ONLY:platform-kernel>)
endif()
