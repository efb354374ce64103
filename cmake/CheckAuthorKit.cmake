# Checks the author's kit of a Windows build as an author gets it (run as a test with cmake -P):
#   -DCPACK=<cpack>  -DCONFIG=<the build's CPackAuthorKitConfig.cmake>  -DWORK=<a scratch folder>
#   -DPACKAGE=<the kit's expected file name>  -DFILES=<the files it must hold, a ;-list>
#   -DOBJDUMP=<objdump for PE files>  -DCXX=<the MinGW-w64 i686 C++ compiler>  -DEMULATOR=<wine>
# Makes the kit with CPack, lists and unpacks it with unzip, checks its bill of materials against
# the host's imports and that its host is stripped,
# then does inside the unpacked folder what the guide tells an author: builds the example plug-in
# from the kit's headers with the guide's compile line, and runs it in the kit's host with the
# heap count and a stack aligned to 4 bytes only. The host must report nothing.

include("${CMAKE_CURRENT_LIST_DIR}/CheckSupport.cmake")

make_package(package)

run(unzip -q "${package}" -d "${WORK}/unpacked")
string(REGEX REPLACE "\\.zip$" "" folder "${PACKAGE}")
set(run_folder "${WORK}/unpacked/${folder}") # the commands below run in the unpacked kit

string(REGEX REPLACE "^Pelmora-(.*)-author-kit-win32$" "\\1" version "${folder}")
check_sbom("${run_folder}/sbom.cdx.json" "${run_folder}/Nerolt.exe" "${version}")

run("${OBJDUMP}" -h Nerolt.exe)
if(output MATCHES "\\.debug_[a-z]+")
    message(FATAL_ERROR "Nerolt.exe in ${PACKAGE} is not stripped: it has ${CMAKE_MATCH_0}")
endif()

# The kit's guide names only what the kit holds: no folder of Pelmora's source or build.
file(READ "${run_folder}/writing-a-plugin.md" guide)
if(guide MATCHES "[` (](plugin/|examples/|merge/|build/|scripts/)|README|source only")
    message(FATAL_ERROR "the kit's guide refers to \"${CMAKE_MATCH_0}\", which the kit does not hold")
endif()
if(NOT guide MATCHES "This kit is for Windows only")
    message(FATAL_ERROR "the kit's guide does not say that the kit is for Windows only")
endif()

# The guide's compile line, with the kit's headers.
run("${CXX}" -std=c++17 -O2 -g -Wall -Wextra -shared -static -I nerolt -o ExamplePlugin.dll
    example_plugin.cpp)
run(${EMULATOR} Nerolt.exe ExamplePlugin.dll --roi-box 0:1,0:1,0 --time-points 5 --cancel
    --raw-html --trace-calls --check-heap --stack-offset 4)
if(NOT output MATCHES "Time point 5 of 5[\r\n]+ROI 0: 4 voxels")
    message(FATAL_ERROR "the example built from the kit did not log its run:\n${output}${errors}")
endif()
if(errors MATCHES "contract violation|crashed|returned false|ended the host|does not offer|without asking|host failed|ran out of memory" OR
   NOT errors MATCHES "delete of object 1: deleted, which freed [0-9]+ bytes in 1 block;")
    message(FATAL_ERROR "the kit's host reported the example built from the kit:\n${errors}")
endif()
message(STATUS "${PACKAGE}: the listed files; the example built from its headers runs in its host")
