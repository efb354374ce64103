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

# pelmora_export_differences(<exported> <expected> <variable>): one line for each name exported
# but not expected, and for each expected but not exported; empty when the two agree.
function(pelmora_export_differences exported expected variable)
    set(problems "")
    foreach(name IN LISTS exported)
        if(NOT name IN_LIST expected)
            string(APPEND problems "  exported, but not in the list: ${name}\n")
        endif()
    endforeach()
    foreach(name IN LISTS expected)
        if(NOT name IN_LIST exported)
            string(APPEND problems "  in the list, but not exported: ${name}\n")
        endif()
    endforeach()
    set(${variable} "${problems}" PARENT_SCOPE)
endfunction()
