# The windows-msvc preset's sources compiled as Microsoft's compiler would see them, on Linux:
# clang in Microsoft's mode (clang-cl, 32-bit), libc++'s headers for the C++ standard library,
# and Wine's headers for Microsoft's C run time and for Windows (Debian's libwine-dev:i386).
# Used by scripts/check-msvc-mode.sh. Only compiles: there is no Microsoft linker or library
# here, so linking and the resource compiler do nothing (msvc-mode-rules.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/msvc-mode-rules.cmake")

set(_wine_include /usr/include/wine/wine)
set(_shims "${CMAKE_CURRENT_LIST_DIR}/shims")
# In this order: libc++ first, as it wraps some C headers; the shims, which wrap some of Wine's,
# before Wine's. -imsvc: system headers, as Microsoft's compiler treats its own.
# _LIBCPP_NO_VCRUNTIME: libc++ defines what Microsoft's vcruntime headers would (there are none).
# WINE_UNICODE_NATIVE: Wine's headers then make WCHAR the compiler's wchar_t, as Microsoft's own
# headers do (without it, char16_t, and no wchar_t string would pass to a wide function).
set(CMAKE_CXX_FLAGS_INIT
    "-imsvc /usr/lib/llvm-14/include/c++/v1 -imsvc ${_shims} -imsvc ${_wine_include}/msvcrt \
-imsvc ${_wine_include}/windows -D_LIBCPP_NO_VCRUNTIME -DWINE_UNICODE_NATIVE /EHsc")
# The project's warnings on top of the preset's /W4 /WX /permissive-, as the other builds have
# them (PelmoraTargetDefaults.cmake).
string(APPEND CMAKE_CXX_FLAGS_INIT
       " -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor"
       " -Woverloaded-virtual -Wcast-align -Wformat=2 -Wundef")
