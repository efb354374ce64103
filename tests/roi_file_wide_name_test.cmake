# A ".roi" file whose name holds characters outside the Windows ANSI code page (Greek and
# Japanese here) is read by the stand-in host (run as a test with cmake -P). On the Windows leg,
# under Wine, the name reaches the host only through its wide command line; the narrow one has
# "?" in their place. On Linux the name is plain bytes.
#   -DHOST=<Nerolt>  -DLIBRARY=<PelmoraPlugin>  -DEMULATOR=<wine for the Windows leg, or empty>
#   -DEXAMPLE=<a .roi file>  -DWORK=<a folder of its own>
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(name "ROI Ωμέγα 日本.roi")
file(COPY_FILE "${EXAMPLE}" "${WORK}/${name}")

# A path as the host's platform spells it: Wine shows the build machine's files on drive Z:.
function(host_path path variable)
    if(EMULATOR)
        string(REPLACE "/" "\\" path "Z:${path}")
    endif()
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()
host_path("${WORK}/${name}" roi)
host_path("${WORK}/merged.roi" merged)
host_path("${LIBRARY}" library)

execute_process(COMMAND ${EMULATOR} "${HOST}" "${library}" --raw-html "${roi}" --roi-box 7,7,7
                        --save-as "${merged}"
                OUTPUT_VARIABLE log ERROR_VARIABLE messages RESULT_VARIABLE status)
string(FIND "${log}" "File saved: <b>${merged}</b>" saved)
if(NOT status EQUAL 0 OR saved EQUAL -1)
    message(FATAL_ERROR "the host did not read \"${name}\" and merge it (exit ${status}):\n"
                        "${log}${messages}")
endif()
file(REMOVE_RECURSE "${WORK}")
