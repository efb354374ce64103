# Checks the export table of the built plug-in library (run as a test with cmake -P).
#   -DOBJDUMP=<objdump for the library's format>  -DLIBRARY=<PelmoraPlugin.dll or .so>
#   -DFORMAT=pe|elf  -DEXPECTED=<plugin/plugin_library_exports.txt>
# The library must export exactly the names the list gives for its format, and the Windows DLL
# must need no DLL beyond the system's C runtime.
cmake_minimum_required(VERSION 3.25)

if(FORMAT STREQUAL "pe")
    execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE table RESULT_VARIABLE failed)
    set(library_kind dll)
else()
    execute_process(COMMAND "${OBJDUMP}" -T "${LIBRARY}" OUTPUT_VARIABLE table RESULT_VARIABLE failed)
    set(library_kind so)
endif()
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${LIBRARY}")
endif()

# The names meant to be there.
include("${CMAKE_CURRENT_LIST_DIR}/PluginExportList.cmake")
pelmora_plugin_exports("${EXPECTED}" ${library_kind} expected)

# The names the library exports.
set(exported "")
if(FORMAT STREQUAL "pe")
    # The name table: lines "[   3] name" after its heading.
    string(FIND "${table}" "[Ordinal/Name Pointer] Table" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${LIBRARY}: no export name table in the output of ${OBJDUMP} -p")
    endif()
    string(SUBSTRING "${table}" ${start} -1 names)
    string(REGEX MATCHALL "\n[ \t]*\\[ *[0-9]+\\] [^\n]+" entries "${names}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^\n[ \t]*\\[ *[0-9]+\\] " "" name "${entry}")
        list(APPEND exported "${name}")
    endforeach()
else()
    # The dynamic symbol table: "<address> <flags> <section> <size> <version> <name>"; symbols
    # the library only uses are in section *UND*.
    string(REGEX MATCHALL "\n[0-9a-f]+ [^\n]+" entries "${table}")
    foreach(entry IN LISTS entries)
        if(NOT entry MATCHES "\\*UND\\*")
            string(REGEX MATCH "[^ \t]+$" name "${entry}")
            list(APPEND exported "${name}")
        endif()
    endforeach()
endif()

pelmora_export_differences("${exported}" "${expected}" problems)

if(FORMAT STREQUAL "pe")
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${table}")
    foreach(import IN LISTS imports)
        if(NOT import MATCHES "DLL Name: (KERNEL32|msvcrt)\\.dll")
            string(APPEND problems "  the DLL needs another DLL: ${import}\n")
        endif()
    endforeach()
endif()

if(problems)
    message(FATAL_ERROR "${LIBRARY} (compared with ${EXPECTED}):\n${problems}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY}: exports exactly the ${count} names of ${EXPECTED}")
