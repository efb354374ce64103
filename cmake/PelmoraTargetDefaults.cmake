# pelmora_target_defaults(<target>): the settings every target of the project shares.
#  - C++17 without compiler extensions;
#  - hidden symbols unless marked for export;
#  - high warnings on every target, fatal when PELMORA_WARNINGS_AS_ERRORS is on (CI presets);
#  - no trace of where or when the source was built: file names in the debugging information
#    and in __FILE__ relative to the source folder, no link time in a DLL; so the libraries are
#    the same bytes from any folder at any time;
#  - AddressSanitizer and UndefinedBehaviorSanitizer when PELMORA_SANITIZE is on;
#  - hardening on Linux: stack protector, fortified C library calls, full RELRO, immediate
#    binding (checked by scripts/check-release.sh with hardening-check). Not on MinGW: its stack
#    protector comes from libssp, which makes the DLL import ADVAPI32.
function(pelmora_target_defaults target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES
        CXX_EXTENSIONS OFF
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
        # Control-flow guard: indirect calls may only reach the entries of a table the linker
        # writes. /Brepro: no time stamp in the objects and the binary, the same bytes each time.
        target_compile_options(${target} PRIVATE /guard:cf /Brepro)
        target_link_options(${target} PRIVATE /guard:cf /Brepro)
        if(PELMORA_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
            -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wformat=2 -Wundef)
        target_compile_options(${target} PRIVATE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
        if(MINGW)
            # No link time in the PE header (it reads 0): the same source, the same DLL.
            target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
        endif()
        if(PELMORA_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        if(NOT WIN32)
            target_compile_options(${target} PRIVATE -fstack-protector-strong)
            target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
            # Fortified calls need the optimiser, and AddressSanitizer checks the same calls.
            if(NOT PELMORA_SANITIZE)
                target_compile_definitions(${target} PRIVATE
                    $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
            endif()
        endif()
        if(PELMORA_SANITIZE)
            target_compile_options(${target} PRIVATE
                -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
            target_link_options(${target} PRIVATE -fsanitize=address,undefined)
        endif()
    endif()
endfunction()
