#!/usr/bin/env bash
# Compiles every source of the windows-msvc preset as Microsoft's compiler would see it, without
# that compiler: clang in Microsoft's mode (clang-cl, 32-bit) with the preset's /W4 /WX
# /permissive- /guard:cf /Brepro and the project's warnings, libc++'s headers and Wine's headers
# for Microsoft's C run time and Windows (cmake/msvc-mode/). Then checks the plug-in's binary
# interface as that compiler makes it (cmake/CheckMsvcModeAbi.cmake): exactly the exports that
# plugin/plugin_library_exports.txt lists as "msvc", and the table of virtual operations the
# host calls. Nothing is linked. Build tree: build/msvc-mode.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/msvc-mode
# --fresh: CMake reads the toolchain file's flags at the first configure only, so a folder left
# by an earlier run would keep the flags of then.
cmake --fresh -S . -B "$build" -G Ninja --log-level=WARNING \
      -DCMAKE_TOOLCHAIN_FILE=cmake/msvc-mode/clang-cl-toolchain.cmake \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DPELMORA_WARNINGS_AS_ERRORS=ON -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build"
cmake -DBUILD="$PWD/$build" -DREADOBJ=llvm-readobj-14 \
      -DEXPECTED="$PWD/plugin/plugin_library_exports.txt" -P cmake/CheckMsvcModeAbi.cmake
