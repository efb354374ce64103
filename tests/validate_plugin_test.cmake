# validate_plugin_test.cmake - a plug-in passes every scenario of `Nerolt --validate`.
#
#   cmake -DHOST=<Nerolt> -DLIBRARY=<plug-in> -DEMULATOR=<wine for the Windows leg, or empty>
#         -DWORK=<scratch folder> -P validate_plugin_test.cmake
#
# Natively the validator's temporary folder is made under WORK (TMPDIR), which must be empty
# afterwards: the validator leaves no file behind. Under Wine, Wine keeps files of its own in
# TMPDIR, so the host process tests check this on the Windows leg instead.
cmake_minimum_required(VERSION 3.25)

# A path as the host's platform spells it: Wine shows the build machine's files on drive Z:.
set(library "${LIBRARY}")
if(EMULATOR)
    string(REPLACE "/" "\\" library "Z:${LIBRARY}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT EMULATOR)
    set(ENV{TMPDIR} "${WORK}")
endif()
execute_process(COMMAND ${EMULATOR} "${HOST}" --validate "${library}"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE messages)
message("${report}${messages}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the plug-in failed the validator (exit status ${status})")
endif()
if(report MATCHES "warning: ")
    message(FATAL_ERROR "the validator warned of the plug-in")
endif()
file(GLOB left "${WORK}/*")
if(left)
    message(FATAL_ERROR "the validator left files behind: ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
