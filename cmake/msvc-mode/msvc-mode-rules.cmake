# Rules for the check in Microsoft's mode (clang-cl-toolchain.cmake): every source is compiled,
# nothing is linked. Each link and the resource compiler only leave an empty file, so that the
# build's steps complete. (The version resource is compiled by windres on the MinGW leg and read
# back by its tests.)
set(CMAKE_CXX_CREATE_SHARED_MODULE "<CMAKE_COMMAND> -E touch <TARGET>")
set(CMAKE_CXX_CREATE_SHARED_LIBRARY "<CMAKE_COMMAND> -E touch <TARGET>")
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_COMMAND> -E touch <TARGET>")
set(CMAKE_CXX_CREATE_STATIC_LIBRARY "<CMAKE_COMMAND> -E touch <TARGET>")
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_COMMAND> -E touch <OBJECT>")
