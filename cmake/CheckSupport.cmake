# Helpers of the checks that tests run with `cmake -P` (included by them).

# run(<command> <argument>...): runs the command, in `run_folder` when the caller set one, and
# stops the check with the command and its output when it fails. Leaves its standard output and
# error in `output` and `errors`.
function(run)
    set(folder "")
    if(DEFINED run_folder)
        set(folder WORKING_DIRECTORY "${run_folder}")
    endif()
    execute_process(COMMAND ${ARGN} ${folder} RESULT_VARIABLE failed OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${failed}):\n${output}${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

# check_package_files(<package> <files>): the archive (a zip or a tar.gz) holds exactly these
# files, folders aside.
function(check_package_files package files)
    if(package MATCHES "\\.zip$")
        run(unzip -Z1 "${package}")
    else()
        run(tar -tzf "${package}")
    endif()
    string(REGEX REPLACE "\n$" "" listed "${output}")
    string(REPLACE "\n" ";" listed "${listed}")
    list(FILTER listed EXCLUDE REGEX "/$") # folders
    list(SORT listed)
    list(SORT files)
    if(NOT listed STREQUAL files)
        get_filename_component(name "${package}" NAME)
        string(REPLACE ";" "\n  " listed "${listed}")
        string(REPLACE ";" "\n  " files "${files}")
        message(FATAL_ERROR "${name} holds\n  ${listed}\ninstead of\n  ${files}")
    endif()
endfunction()

# make_package(<variable>): makes the package of CONFIG with CPack (CPACK) in a fresh WORK
# folder, checks that it is the one package PACKAGE and holds exactly FILES, and sets
# <variable> to its path. WORK/unpacked is left empty for the check to unpack it into.
function(make_package variable)
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}/packages" "${WORK}/unpacked")
    run("${CPACK}" --config "${CONFIG}" -B "${WORK}/packages")
    file(GLOB made RELATIVE "${WORK}/packages" LIST_DIRECTORIES false "${WORK}/packages/*")
    if(NOT made STREQUAL PACKAGE)
        message(FATAL_ERROR "CPack made \"${made}\", not the one package ${PACKAGE}")
    endif()
    check_package_files("${WORK}/packages/${PACKAGE}" "${FILES}")
    set(${variable} "${WORK}/packages/${PACKAGE}" PARENT_SCOPE)
endfunction()
