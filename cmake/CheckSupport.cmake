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

# check_sbom(<sbom.cdx.json> <binary> <version>): the bill of materials names the build's
# <version> and commit, and its components are exactly the run times linked into <binary>:
# on Linux those the binary needs (libstdc++, libgcc_s, libc), on Windows the run times that the
# MinGW-w64 build links in statically, the binary importing nothing but Windows' own libraries
# (KERNEL32.dll, msvcrt.dll and the like). Its schema is checked by scripts/check-sbom.sh.
function(check_sbom sbom binary version)
    file(READ "${sbom}" json)
    string(JSON named GET "${json}" metadata component version)
    if(NOT named STREQUAL version)
        message(FATAL_ERROR "the bill of materials names version \"${named}\", not ${version}")
    endif()
    string(JSON commit GET "${json}" metadata component properties 0 value)
    if(NOT commit MATCHES "^([0-9a-f]+|unknown)$")
        message(FATAL_ERROR "the bill of materials names no commit: \"${commit}\"")
    endif()
    string(JSON count LENGTH "${json}" components)
    set(listed "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${json}" components ${i} name)
        string(JSON licence GET "${json}" components ${i} licenses 0 expression)
        string(JSON component_version GET "${json}" components ${i} version)
        if(licence STREQUAL "" OR component_version STREQUAL "")
            message(FATAL_ERROR "the bill of materials gives ${name} no licence or no version")
        endif()
        list(APPEND listed "${name}")
    endforeach()

    run("${OBJDUMP}" -p "${binary}")
    set(expected "")
    if(output MATCHES "DLL Name:")
        string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${output}")
        foreach(import IN LISTS imports)
            string(REPLACE "DLL Name: " "" import "${import}")
            string(TOLOWER "${import}" import)
            if(NOT import MATCHES "^(kernel32|msvcrt|shell32|user32|advapi32|psapi|dbghelp|ntdll)\\.dll$")
                message(FATAL_ERROR "${binary} imports ${import}, which its bill of materials "
                                    "does not name")
            endif()
        endforeach()
        set(expected libstdc++ libgcc mingw-w64-crt)
    else()
        string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${output}")
        foreach(library IN LISTS needed)
            string(REGEX REPLACE "NEEDED +" "" library "${library}")
            if(library MATCHES "^libstdc\\+\\+\\.so")
                list(APPEND expected libstdc++)
            elseif(library MATCHES "^libgcc_s\\.so")
                list(APPEND expected libgcc)
            elseif(library MATCHES "^lib(c|m|dl|pthread|rt)\\.so")
                list(APPEND expected glibc)
            elseif(library MATCHES "^lib(asan|ubsan)\\.so")
                string(REGEX REPLACE "\\.so.*" "" library "${library}")
                list(APPEND expected "${library}") # a build with the sanitizers
            else()
                message(FATAL_ERROR "${binary} needs ${library}, which its bill of materials "
                                    "does not name")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES expected)
    endif()
    list(SORT listed)
    list(SORT expected)
    if(NOT listed STREQUAL expected)
        message(FATAL_ERROR "the bill of materials names ${listed}; the binary links ${expected}")
    endif()
endfunction()
