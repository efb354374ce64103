# Checks that the built plug-in library has the protections a lab's IT looks for (run as a test
# with cmake -P):
#   .so:  -DFORMAT=elf -DHARDENING_CHECK=<hardening-check> -DLIBRARY=<PelmoraPlugin.so>
#   .dll: -DFORMAT=pe -DREADOBJ=<llvm-readobj> -DOBJDUMP=<objdump> -DLIBRARY=<PelmoraPlugin.dll>
# The .so: stack protector, fortified C library calls, read-only relocations and immediate
# binding, as Debian's hardening-check reads them (its control-flow check is left out: Debian's
# own start files lack the marks it looks for).
# The DLL: loaded at a random address (DYNAMIC_BASE, with its relocations), data not executable
# (NX_COMPAT), no section both writable and executable, and no more TLS callbacks than the
# MinGW C run time's own two (they run at load and at every thread's start and end; see the
# README). Its imports are checked by the export test.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/CheckSupport.cmake")

if(FORMAT STREQUAL "elf")
    if(NOT HARDENING_CHECK)
        message(FATAL_ERROR "hardening-check is not installed: run scripts/install-deps.sh "
                            "(Debian's devscripts)")
    endif()
    # Exit status non-zero when any protection checked is missing.
    run("${HARDENING_CHECK}" --nocfprotection "${LIBRARY}")
    message(STATUS "${output}")
    return()
endif()

set(max_tls_callbacks 2)
run("${READOBJ}" --file-headers --sections --coff-tls-directory "${LIBRARY}")
set(headers "${output}")
set(problems "")
foreach(flag DYNAMIC_BASE NX_COMPAT)
    if(NOT headers MATCHES "IMAGE_DLL_CHARACTERISTICS_${flag}")
        string(APPEND problems "  the DLL lacks ${flag}\n")
    endif()
endforeach()
if(NOT headers MATCHES "BaseRelocationTableSize: 0x[0-9A-F]*[1-9A-F]")
    string(APPEND problems "  the DLL has no relocations, so it cannot be moved\n")
endif()

# Each section: "Name: .text (...)", then its fields and flags, up to the next section's name.
# As a list of lines: without the characters that mean something in a CMake list (";", "[", "]").
string(REGEX REPLACE "[][;]" " " lines "${headers}")
string(REPLACE "\n" ";" lines "${lines}")
set(section "")
foreach(line IN LISTS lines)
    if(line MATCHES "^ +Name: ([^ ]+)")
        set(section "${CMAKE_MATCH_1}")
        set(writable OFF)
        set(executable OFF)
    elseif(section AND line MATCHES "IMAGE_SCN_MEM_WRITE")
        set(writable ON)
    elseif(section AND line MATCHES "IMAGE_SCN_MEM_EXECUTE")
        set(executable ON)
    endif()
    if(section AND writable AND executable)
        string(APPEND problems "  a section is writable and executable: ${section}\n")
        set(section "")
    endif()
endforeach()

# The TLS callbacks: a null-terminated array of addresses at AddressOfCallBacks.
set(callbacks 0)
if(headers MATCHES "AddressOfCallBacks: 0x([0-9A-F]+)")
    set(array "0x${CMAKE_MATCH_1}")
    math(EXPR array_end "${array} + 4 * (${max_tls_callbacks} + 2)" OUTPUT_FORMAT HEXADECIMAL)
    run("${OBJDUMP}" -s "--start-address=${array}" "--stop-address=${array_end}" "${LIBRARY}")
    # " 62d49018 f0e2d062 a0e2d062 00000000 ...": the words after the address.
    string(REGEX MATCHALL "\n [0-9a-f]+ ([0-9a-f]+ ?)+" rows "${output}")
    set(words "")
    foreach(row IN LISTS rows)
        string(REGEX REPLACE "^\n [0-9a-f]+ " "" row "${row}")
        string(REGEX MATCHALL "[0-9a-f]+" row_words "${row}")
        list(APPEND words ${row_words})
    endforeach()
    foreach(word IN LISTS words)
        if(word STREQUAL "00000000")
            break()
        endif()
        math(EXPR callbacks "${callbacks} + 1")
    endforeach()
endif()
if(callbacks GREATER max_tls_callbacks)
    string(APPEND problems "  ${callbacks} TLS callbacks run at load, more than the C run "
                           "time's ${max_tls_callbacks}: what brought the others in?\n")
endif()

if(problems)
    message(FATAL_ERROR "${LIBRARY}:\n${problems}")
endif()
message(STATUS "${LIBRARY}: DYNAMIC_BASE with relocations, NX_COMPAT, no writable and "
               "executable section, ${callbacks} TLS callbacks (the C run time's)")
