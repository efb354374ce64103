# Checks the release package of a build as a user gets it (run as a test with cmake -P):
#   -DCPACK=<cpack>  -DCONFIG=<the build's CPackConfig.cmake>  -DWORK=<a scratch folder>
#   -DPACKAGE=<the package's expected file name>  -DFILES=<the files it must hold, a ;-list>
#   -DLIBRARY=<the plug-in library among FILES>  -DOBJDUMP=<objdump for the library's format>
#   -DHOST=<the stand-in host>  [-DEMULATOR=<wine, for a Windows host>]  -DEXAMPLES=<.roi files>
# Makes the package with CPack, lists and unpacks it with the tool a user has (unzip, tar), checks
# that it records no building user (no name and owner 0 in the tarball, no owner in the zip), that
# every text file in it has its system's line ends (CR LF in the zip, for Notepad; LF in the
# tarball), that its bill of materials names the build and what is linked into the library, and
# that the library in it is stripped, then lets the stand-in host load the unpacked library and
# merge the example ROIs: the merged file must hold the examples' voxels, in order.

include("${CMAKE_CURRENT_LIST_DIR}/CheckSupport.cmake")

# The voxel lines ("x<TAB>y<TAB>z<TAB>") of .roi files, in file order.
function(voxel_lines result)
    set(all "")
    foreach(file IN LISTS ARGN)
        file(STRINGS "${file}" lines REGEX "^-?[0-9]+\t-?[0-9]+\t-?[0-9]+\t\r?$")
        list(TRANSFORM lines REPLACE "\r$" "")
        list(APPEND all ${lines})
    endforeach()
    set(${result} "${all}" PARENT_SCOPE)
endfunction()

make_package(package)

# Whoever packs it: no user's name or number in the archive.
if(PACKAGE MATCHES "\\.zip$")
    run(zipinfo -v "${package}")
    if(output MATCHES "Unix UID/GID")
        message(FATAL_ERROR "${PACKAGE} records the owner of its files")
    endif()
else()
    # tar shows a recorded user's name ("root/root"), else the numbers.
    run(tar -tvzf "${package}")
    string(REGEX MATCHALL "\n[^\n]*" entries "\n${output}")
    foreach(entry IN LISTS entries)
        if(NOT entry STREQUAL "\n" AND NOT entry MATCHES "^\n[^ ]+ 0/0 ")
            message(FATAL_ERROR "${PACKAGE} records an owner other than 0/0:${entry}")
        endif()
    endforeach()
endif()

if(PACKAGE MATCHES "\\.zip$")
    run(unzip -q "${package}" -d "${WORK}/unpacked")
else()
    run(tar -xzf "${package}" -C "${WORK}/unpacked")
endif()
set(library "${WORK}/unpacked/${LIBRARY}")

set(wrong_ends "")
foreach(file IN LISTS FILES)
    if(NOT file MATCHES "\\.(txt|md|html)$")
        continue()
    endif()
    # As bytes (file(READ) as text drops CRs), each as " xx".
    file(READ "${WORK}/unpacked/${file}" bytes HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" " \\1" bytes "${bytes}")
    string(REGEX MATCHALL " 0a" line_feeds "${bytes}")
    string(REGEX MATCHALL " 0d 0a" crlfs "${bytes}")
    string(REGEX MATCHALL " 0d" crs "${bytes}")
    list(LENGTH line_feeds line_feeds)
    list(LENGTH crlfs crlfs)
    list(LENGTH crs crs)
    if(PACKAGE MATCHES "\\.zip$")
        if(line_feeds EQUAL 0 OR NOT crlfs EQUAL line_feeds OR NOT crs EQUAL crlfs)
            list(APPEND wrong_ends "${file}")
        endif()
    elseif(NOT crs EQUAL 0)
        list(APPEND wrong_ends "${file}")
    endif()
endforeach()
if(wrong_ends)
    message(FATAL_ERROR "these text files of ${PACKAGE} have line ends of another system: "
                        "${wrong_ends}")
endif()

# The bill of materials: this build's version, and the run times linked into the library.
string(REGEX REPLACE "^Pelmora-(.*)-(win32|linux-[^-]+)\\.(zip|tar\\.gz)$" "\\1" version "${PACKAGE}")
get_filename_component(folder "${LIBRARY}" DIRECTORY)
check_sbom("${WORK}/unpacked/${folder}/sbom.cdx.json" "${library}" "${version}")

run("${OBJDUMP}" -h "${library}")
if(output MATCHES "\\.debug_[a-z]+")
    message(FATAL_ERROR "${LIBRARY} in ${PACKAGE} is not stripped: it has ${CMAKE_MATCH_0}")
endif()

set(merged "${WORK}/merged.roi")
run(${EMULATOR} "${HOST}" "${library}" ${EXAMPLES} --save-as "${merged}" --raw-html)
if(NOT output MATCHES "File saved: <b>[^\n]*merged\\.roi</b>")
    message(FATAL_ERROR "the host with the unpacked ${LIBRARY} did not save the merge:\n${output}")
endif()
voxel_lines(expected ${EXAMPLES})
voxel_lines(got "${merged}")
list(LENGTH expected count)
if(count EQUAL 0 OR NOT got STREQUAL expected)
    list(LENGTH got got_count)
    message(FATAL_ERROR "the merged file holds ${got_count} voxels, not the ${count} voxels of "
                        "the examples in order")
endif()
message(STATUS "${PACKAGE}: the listed files; its stripped ${LIBRARY} merged ${count} voxels")
