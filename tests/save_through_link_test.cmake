# A save through a symbolic link by the stand-in host and the built plug-in (run as a test with
# cmake -P): the link stays a link, the file it leads to (in another folder) receives the merge,
# and no temporary file is left in either folder. The script runs on the build machine, so it can
# make the link for the Windows leg too: Wine cannot make one, but its Windows programs follow a
# Linux link as they would a Windows one.
#   -DHOST=<Nerolt>  -DLIBRARY=<PelmoraPlugin>  -DEMULATOR=<wine for the Windows leg, or empty>
#   -DWORK=<a folder of its own>
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/links" "${WORK}/files")
file(WRITE "${WORK}/files/merged.roi" "an older merge\r\n")
file(CREATE_LINK "../files/merged.roi" "${WORK}/links/merged.roi" SYMBOLIC)

# A path as the host's platform spells it: Wine shows the build machine's files on drive Z:.
function(host_path path variable)
    if(EMULATOR)
        string(REPLACE "/" "\\" path "Z:${path}")
    endif()
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()
host_path("${WORK}/links/merged.roi" link)
host_path("${LIBRARY}" library)

execute_process(COMMAND ${EMULATOR} "${HOST}" "${library}" --raw-html --roi-box 1,1,1
                        --roi-box 2,2,2 --save-as "${link}"
                OUTPUT_VARIABLE log ERROR_VARIABLE messages RESULT_VARIABLE status)

set(problems "")
string(FIND "${log}" "File saved: <b>${link}</b>" saved)
if(NOT status EQUAL 0 OR saved EQUAL -1)
    string(APPEND problems "  the host did not report the file saved (exit ${status}):\n${log}${messages}\n")
endif()
if(NOT IS_SYMLINK "${WORK}/links/merged.roi")
    string(APPEND problems "  the link was replaced by a file\n")
endif()
file(READ "${WORK}/files/merged.roi" merged)
string(REPLACE "\r" "" merged "${merged}") # the line breaks are the writer's tests' business
if(NOT merged MATCHES "^FileVersion:\t5\n.*\nNrOfVoxels:\t2\n1\t1\t1\t\n2\t2\t2\t\n$")
    string(APPEND problems "  the file the link leads to does not hold the merge:\n${merged}\n")
endif()
file(GLOB left_over "${WORK}/links/*" "${WORK}/files/*")
list(LENGTH left_over count)
if(NOT count EQUAL 2)
    string(APPEND problems "  files left beside the link or the file: ${left_over}\n")
endif()

if(problems)
    message(FATAL_ERROR "Saving through ${link}:\n${problems}")
endif()
message(STATUS "Saved through ${link}: the link stays, its file holds the merge")
