# pelmora_plugin_exports(<list file> <so|dll|msvc> <variable>): the names that the plug-in library
# of that kind exports, as plugin/plugin_library_exports.txt gives them: lines
# "<both|so|dll|msvc> <name>", comments after "#"; "both" means so and dll (the GCC builds).
# Used by the Linux link, the export test and the check in Microsoft's compiler's mode.
function(pelmora_plugin_exports list_file kind variable)
    set(names "")
    file(STRINGS "${list_file}" lines)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^(both|so|dll|msvc)[ \t]+([^ \t]+)$")
            message(FATAL_ERROR "${list_file}: not \"<both|so|dll|msvc> <name>\": ${line}")
        endif()
        if(CMAKE_MATCH_1 STREQUAL kind OR (CMAKE_MATCH_1 STREQUAL "both" AND NOT kind STREQUAL "msvc"))
            list(APPEND names "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(${variable} "${names}" PARENT_SCOPE)
endfunction()
