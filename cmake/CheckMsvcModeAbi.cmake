# Checks the plug-in's binary interface as Microsoft's compiler would make it, from a build tree
# compiled by clang in that compiler's mode (scripts/check-msvc-mode.sh; run with cmake -P):
#   -DBUILD=<that build tree>  -DREADOBJ=<llvm-readobj>  -DEXPECTED=<plugin_library_exports.txt>
# 1. Exports: the /EXPORT: directives in the objects of the plug-in library (plugin/ and merge/)
#    name exactly the library's "msvc" names of the list, no more, no fewer.
# 2. The table of virtual operations of NeroltPluginInterface and of PelmoraPlugin, as clang
#    lays it out for Microsoft's C++ ABI: the scalar deleting destructor, initPlugin, then the
#    four run hooks, nothing else.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/PluginExportList.cmake")
pelmora_plugin_exports("${EXPECTED}" msvc expected)

# 1. The names the objects ask the linker to export.
file(GLOB_RECURSE objects "${BUILD}/plugin/*.obj" "${BUILD}/merge/*.obj")
if(NOT objects)
    message(FATAL_ERROR "no objects of the plug-in in ${BUILD}: was it built?")
endif()
set(exported "")
foreach(object IN LISTS objects)
    execute_process(COMMAND "${READOBJ}" --coff-directives "${object}"
                    OUTPUT_VARIABLE directives RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${READOBJ} cannot read ${object}")
    endif()
    string(REGEX MATCHALL "/EXPORT:(\"[^\"]+\"|[^ ,\n]+)" exports "${directives}")
    foreach(export IN LISTS exports)
        string(REGEX REPLACE "^/EXPORT:\"?([^\"]+)\"?$" "\\1" name "${export}")
        # A plain C name carries the 32-bit "_" decoration in the object; the linker drops it in
        # the export table.
        string(REGEX REPLACE "^_([^?])" "\\1" name "${name}")
        list(APPEND exported "${name}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES exported)

pelmora_export_differences("${exported}" "${expected}" problems)
list(LENGTH exported export_count)
list(SORT exported)
list(JOIN exported "\n  " export_text)
message(STATUS "Exported in Microsoft's mode (${export_count}):\n  ${export_text}")

# 2. The layout, dumped by clang while it compiles pelmora_plugin.cpp as the build compiled it.
file(READ "${BUILD}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command "")
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    if(file MATCHES "/plugin/pelmora_plugin\\.cpp$")
        string(JSON command GET "${commands}" ${index} command)
        string(JSON directory GET "${commands}" ${index} directory)
    endif()
endforeach()
if(command STREQUAL "")
    message(FATAL_ERROR "${BUILD}/compile_commands.json has no command for pelmora_plugin.cpp")
endif()
separate_arguments(command UNIX_COMMAND "${command}")
list(TRANSFORM command REPLACE "^/Fo.*" "/Fo${BUILD}/vtable-layout.obj")
list(FIND command "--" sources_start) # the options go before "--", the source after it
if(sources_start EQUAL -1)
    list(LENGTH command sources_start)
endif()
list(INSERT command ${sources_start} -Xclang -fdump-vtable-layouts)
execute_process(COMMAND ${command} WORKING_DIRECTORY "${directory}"
                OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "clang could not dump the layout of pelmora_plugin.cpp:\n${errors}")
endif()

# "VFTable indices for 'Class' (N entries).", then "   i | operation" lines.
foreach(class NeroltPluginInterface PelmoraPlugin)
    set(want "${class}::~${class}() [scalar deleting]")
    foreach(hook initPlugin executePreRun executePreStep executePostStep executePostRun)
        list(APPEND want "bool ${class}::${hook}()")
    endforeach()
    if(NOT dump MATCHES "VFTable indices for '${class}' \\(([0-9]+) entries\\)\\.\n(( +[0-9]+ \\| [^\n]*\n)*)")
        string(APPEND problems "  no table of virtual operations for ${class} in clang's dump\n")
        continue()
    endif()
    string(REGEX REPLACE "\n$" "" entries "${CMAKE_MATCH_2}")
    string(REGEX REPLACE " +[0-9]+ \\| " "" entries "${entries}")
    string(REPLACE ";" "\\;" entries "${entries}")
    string(REPLACE "\n" ";" entries "${entries}")
    if(NOT entries STREQUAL want)
        string(REPLACE ";" "\n    " got_text "${entries}")
        string(REPLACE ";" "\n    " want_text "${want}")
        string(APPEND problems "  ${class}'s table of virtual operations is\n    ${got_text}\n"
                               "  instead of\n    ${want_text}\n")
    endif()
endforeach()
string(REGEX MATCH "VFTable indices for 'PelmoraPlugin'[^\n]*\n( +[0-9]+ \\| [^\n]*\n)*" table
       "${dump}")
message(STATUS "PelmoraPlugin's table of virtual operations in Microsoft's C++ ABI:\n${table}")

if(problems)
    message(FATAL_ERROR "The plug-in in Microsoft's mode (compared with ${EXPECTED}):\n${problems}")
endif()
message(STATUS "Microsoft's mode: exactly the ${export_count} names of ${EXPECTED}, and the "
               "table of virtual operations the host calls")
