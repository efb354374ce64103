# The example plug-in (examples/example_plugin.cpp) in the stand-in host (run as a test with
# cmake -P): the log it writes for a run and for a run that is already complete, word for word,
# and not one report of the host against it. On the Windows leg the host calls it as code from
# Microsoft's compiler does, with the stack 4 bytes past a 16-byte boundary, and counts the C run
# time's heap around the object's life (--check-heap): the object must be freed whole by delete.
#   -DHOST=<Nerolt>  -DLIBRARY=<ExamplePlugin>  -DEMULATOR=<wine for the Windows leg, or empty>
cmake_minimum_required(VERSION 3.25)

set(checks "")
if(EMULATOR)
    # Wine shows the build machine's files on drive Z:.
    string(REPLACE "/" "\\" library "Z:${LIBRARY}")
    list(APPEND checks --check-heap --stack-offset 4)
else()
    set(library "${LIBRARY}")
endif()

set(problems "")

# run(<name> <expected log, a ;-list of lines> <host arguments>...)
function(run name expected)
    execute_process(COMMAND ${EMULATOR} "${HOST}" "${library}" --raw-html --trace-calls
                            --plugins-path plugins ${checks} ${ARGN}
                    OUTPUT_VARIABLE log ERROR_VARIABLE messages RESULT_VARIABLE status)
    string(REPLACE "\r" "" log "${log}")
    string(REPLACE "\r" "" messages "${messages}")
    string(REGEX REPLACE "\n$" "" log "${log}")
    string(REPLACE "\n" ";" log "${log}")
    set(found "")
    if(NOT status EQUAL 0)
        string(APPEND found "  exit status ${status}, not 0\n")
    endif()
    if(NOT log STREQUAL expected)
        string(REPLACE ";" "\n    " log "${log}")
        string(REPLACE ";" "\n    " expected "${expected}")
        string(APPEND found "  the log\n    ${log}\n  instead of\n    ${expected}\n")
    endif()
    if(messages MATCHES "contract violation|crashed|returned false|ended the host|does not offer|without asking|host failed|ran out of memory")
        string(APPEND found "  the host reported: ${CMAKE_MATCH_0}\n")
    endif()
    # The object is the only block the example allocates: delete must free it.
    if(EMULATOR AND NOT messages MATCHES "delete of object 1: deleted, which freed [0-9]+ bytes in 1 block;")
        string(APPEND found "  no trace of a delete that freed the object\n")
    endif()
    if(found)
        set(problems "${problems}${name}:\n${found}${messages}\n" PARENT_SCOPE)
    endif()
endfunction()

set(banner "<b>Example plug-in</b>: every fifth time point, and the size of each ROI")
run("a run of 12 time points with three ROIs"
    "${banner};Loaded from plugins;Time point 5 of 12;Time point 10 of 12;ROI 0: 4 voxels;ROI 1: 27 voxels;ROI 2: 0 voxels"
    --time-points 12 --roi-box 0:1,0:1,0 --roi-box 0:2,0:2,0:2 --empty-roi --cancel)

# Already complete: no step hooks, so no time point. The host fills the plug-ins path to its
# 512th byte without a terminating zero, and the example ends the text at that last byte.
string(REPEAT "#" 504 filler)
run("a run already complete, with unterminated buffers"
    "${banner};Loaded from plugins${filler};ROI 0: 2 voxels"
    --completed --unterminated-buffers --roi-box 3:4,3,3 --cancel)

if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "the example plug-in logged what it should, and the host reported nothing")
