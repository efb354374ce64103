# pelmora_target_defaults(<target>): the settings every target of the project shares.
#  - C++17 without compiler extensions;
#  - hidden symbols unless marked for export;
#  - high warnings on every target, fatal when PELMORA_WARNINGS_AS_ERRORS is on (CI presets);
#  - AddressSanitizer and UndefinedBehaviorSanitizer when PELMORA_SANITIZE is on.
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
        if(PELMORA_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        if(PELMORA_SANITIZE)
            target_compile_options(${target} PRIVATE
                -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
            target_link_options(${target} PRIVATE -fsanitize=address,undefined)
        endif()
    endif()
endfunction()
