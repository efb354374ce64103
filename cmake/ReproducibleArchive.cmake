# CPack's post-build script (cmake/PelmoraPackaging.cmake): makes the package again, so that the
# same source gives the same bytes whoever packs it, wherever and whenever. CPack's own archive
# records the building user, the files' dates and the order in which the disk lists them.
#
# From the files CPack staged, it makes a folder named like the package, then the archive:
#  - every date is the source's date: SOURCE_DATE_EPOCH when set (scripts/make-packages.sh sets
#    it to the last commit's time), else the last commit's time when the build was configured;
#  - owner root (0), modes 644 for files and 755 for folders, entries in the order of their names;
#  - tar.gz: GNU tar, gzip without name or date; zip: Info-ZIP without extra fields, its DOS
#    times read in UTC.
# When PELMORA_SIGNING_CERT and PELMORA_SIGNING_KEY name a certificate and its key (PEM files),
# the programs in a zip (PelmoraPlugin.dll, Nerolt.exe) are signed first, with the signing time
# set to the source's date, so that a signed program is reproducible too; each one's detached
# signature is written beside the package as <package>-<program>.sig. PELMORA_TIMESTAMP_URL adds
# an RFC 3161 time stamp from that server (not reproducible: the stamp holds the server's time).
# When PELMORA_SIGNATURES names a folder of such detached signatures (a release's), each is
# attached instead, verified against the folder's signing-certificate.pem: the signed programs
# come back without the key.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${failed}):\n${errors}")
    endif()
endfunction()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    set(epoch "${CPACK_PELMORA_SOURCE_DATE_EPOCH}")
endif()
list(LENGTH CPACK_PACKAGE_FILES count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, CPack made: ${CPACK_PACKAGE_FILES}")
endif()
set(package "${CPACK_PACKAGE_FILES}")
set(name "${CPACK_PACKAGE_FILE_NAME}")

# The components' files, in one folder named like the package.
set(stage "${CPACK_TOPLEVEL_DIRECTORY}/reproducible")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/${name}")
file(GLOB components LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*/${name}")
if(NOT components)
    message(FATAL_ERROR "no staged components in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(component IN LISTS components)
    file(COPY "${component}/" DESTINATION "${stage}/${name}")
endforeach()

# The programs of a zip are signed, or given a release's signatures.
set(programs "")
foreach(program PelmoraPlugin.dll Nerolt.exe)
    if(package MATCHES "\\.zip$" AND EXISTS "${stage}/${name}/${program}")
        list(APPEND programs "${program}")
    endif()
endforeach()
if(programs AND (NOT "$ENV{PELMORA_SIGNING_CERT}" STREQUAL "" OR
                 NOT "$ENV{PELMORA_SIGNATURES}" STREQUAL ""))
    find_program(osslsigncode osslsigncode)
    if(NOT osslsigncode)
        message(FATAL_ERROR "osslsigncode is not installed: run scripts/install-deps.sh")
    endif()
endif()
foreach(program IN LISTS programs)
    set(file "${stage}/${name}/${program}")
    set(signature "${CPACK_OUTPUT_FILE_PREFIX}/${name}-${program}.sig")
    file(REMOVE "${signature}")
    if(NOT "$ENV{PELMORA_SIGNING_CERT}" STREQUAL "")
        set(stamp "")
        if(NOT "$ENV{PELMORA_TIMESTAMP_URL}" STREQUAL "")
            set(stamp -ts "$ENV{PELMORA_TIMESTAMP_URL}")
        endif()
        run("${osslsigncode}" sign -certs "$ENV{PELMORA_SIGNING_CERT}" -key "$ENV{PELMORA_SIGNING_KEY}"
            -h sha256 -n "Pelmora ${CPACK_PACKAGE_VERSION}" -time "${epoch}" ${stamp}
            -in "${file}" -out "${file}.signed")
        set(done "Signed")
    elseif(NOT "$ENV{PELMORA_SIGNATURES}" STREQUAL "")
        set(release_signature "$ENV{PELMORA_SIGNATURES}/${name}-${program}.sig")
        if(NOT EXISTS "${release_signature}")
            message(FATAL_ERROR "no signature ${name}-${program}.sig in $ENV{PELMORA_SIGNATURES}: "
                                "is it the release of this commit (${CPACK_PACKAGE_VERSION})?")
        endif()
        run("${osslsigncode}" attach-signature -sigin "${release_signature}"
            -CAfile "$ENV{PELMORA_SIGNATURES}/signing-certificate.pem"
            -in "${file}" -out "${file}.signed")
        set(done "Attached the release's signature to")
    else()
        continue()
    endif()
    file(RENAME "${file}.signed" "${file}")
    run("${osslsigncode}" extract-signature -in "${file}" -out "${signature}")
    message(STATUS "${done} ${program}; its detached signature: ${signature}")
endforeach()

file(CHMOD_RECURSE "${stage}/${name}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/${name}/*")
list(APPEND entries "${name}")
list(SORT entries)
list(TRANSFORM entries PREPEND "${stage}/" OUTPUT_VARIABLE paths)
run(touch -h -d "@${epoch}" ${paths})

file(REMOVE "${package}")
if(package MATCHES "\\.zip$")
    list(JOIN entries "\n" listing)
    file(WRITE "${stage}/entries.txt" "${listing}\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC zip -X -q -9 "${package}" -@
                    WORKING_DIRECTORY "${stage}" INPUT_FILE "${stage}/entries.txt"
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
else()
    execute_process(COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                            "--mtime=@${epoch}" -cf - -C "${stage}" "${name}"
                    COMMAND gzip -9 -n
                    OUTPUT_FILE "${package}" RESULTS_VARIABLE results ERROR_VARIABLE errors)
    string(REGEX MATCH "[^0;][^;]*" failed "${results}") # the first that is not 0, if any
endif()
if(failed)
    message(FATAL_ERROR "could not make ${package} again (${failed}):\n${errors}")
endif()
