# The packages' software bill of materials (included by cmake/PelmoraPackaging.cmake): a
# CycloneDX 1.5 JSON file, sbom.cdx.json, naming the project (its build version and commit, from
# cmake/BuildIdentity.cmake) and what the toolchain links into its binaries, with the versions the
# toolchain reports and their licences, and nothing else:
#  - MinGW-w64 (the Windows builds, linked statically): libstdc++, libgcc and the MinGW-w64 C run
#    time. The DLL imports only Windows' own KERNEL32.dll and msvcrt.dll besides.
#  - Linux (linked dynamically): libstdc++, libgcc (libgcc_s) and the GNU C library; in a build
#    with the sanitizers (PELMORA_SANITIZE, for tests only) also libasan and libubsan.
# It carries no date and no serial number, so the same source gives the same bytes.
# scripts/check-sbom.sh validates it against the CycloneDX schema; the release package's test
# checks its components against what the library really needs.
#
# pelmora_write_sbom(<output> <binary> <type>): writes the bill for a package whose binary is
# <binary> (PelmoraPlugin.dll, Nerolt.exe, ...), of the CycloneDX component type <type> (library,
# application). Only for the GNU toolchain (the presets that make packages).

# What the compiler reports: its macros, for a probe that includes the C run time's header.
function(pelmora_toolchain_macros result)
    if(MINGW)
        set(header "_mingw.h")
    else()
        set(header "features.h")
    endif()
    set(probe "${PROJECT_BINARY_DIR}/sbom-probe.cpp")
    file(WRITE "${probe}" "#include <${header}>\n")
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -E -dM "${probe}"
                    OUTPUT_VARIABLE macros RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        set(macros "")
    endif()
    set(${result} "${macros}" PARENT_SCOPE)
endfunction()

function(pelmora_macro result macros name)
    if(macros MATCHES "#define ${name} ([0-9]+)")
        set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
    endif()
endfunction()

# {"type": "library", ...}: one component of the bill, as JSON.
function(pelmora_sbom_component result ref name version licence description)
    string(CONCAT json
        "    {\n"
        "      \"type\": \"library\",\n"
        "      \"bom-ref\": \"${ref}\",\n"
        "      \"name\": \"${name}\",\n"
        "      \"version\": \"${version}\",\n"
        "      \"description\": \"${description}\",\n"
        "      \"licenses\": [{ \"expression\": \"${licence}\" }]\n"
        "    }")
    set(${result} "${json}" PARENT_SCOPE)
endfunction()

set(PELMORA_SBOM_AVAILABLE FALSE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(PELMORA_SBOM_AVAILABLE TRUE)
    # GCC's version as the compiler states it (Debian's MinGW-w64 compilers say "12-win32").
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -dumpfullversion
                    OUTPUT_VARIABLE pelmora_gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    pelmora_toolchain_macros(pelmora_toolchain_macros)
    set(pelmora_gcc_licence "GPL-3.0-or-later WITH GCC-exception-3.1")
    if(MINGW)
        set(linked "statically linked")
    else()
        set(linked "dynamically linked")
    endif()
    pelmora_sbom_component(libstdcxx libstdc++ libstdc++ "${pelmora_gcc_version}"
        "${pelmora_gcc_licence}" "The GNU C++ standard library, from GCC; ${linked}")
    pelmora_sbom_component(libgcc libgcc libgcc "${pelmora_gcc_version}" "${pelmora_gcc_licence}"
        "GCC's low-level run-time library; ${linked}")
    set(PELMORA_SBOM_COMPONENTS "${libstdcxx},\n${libgcc}")
    set(PELMORA_SBOM_REFS "\"libstdc++\", \"libgcc\"")
    if(MINGW)
        foreach(part MAJOR MINOR BUGFIX)
            pelmora_macro(${part} "${pelmora_toolchain_macros}" "__MINGW64_VERSION_${part}")
        endforeach()
        pelmora_sbom_component(crt mingw-w64-crt mingw-w64-crt "${MAJOR}.${MINOR}.${BUGFIX}"
            "ZPL-2.1"
            "The MinGW-w64 C run time (start-up code, libmingw32, libmingwex) over Windows' msvcrt.dll; statically linked; parts of it are in the public domain")
        string(APPEND PELMORA_SBOM_COMPONENTS ",\n${crt}")
        string(APPEND PELMORA_SBOM_REFS ", \"mingw-w64-crt\"")
    else()
        pelmora_macro(major "${pelmora_toolchain_macros}" "__GLIBC__")
        pelmora_macro(minor "${pelmora_toolchain_macros}" "__GLIBC_MINOR__")
        pelmora_sbom_component(crt glibc glibc "${major}.${minor}" "LGPL-2.1-or-later"
            "The GNU C library; dynamically linked")
        string(APPEND PELMORA_SBOM_COMPONENTS ",\n${crt}")
        string(APPEND PELMORA_SBOM_REFS ", \"glibc\"")
        if(PELMORA_SANITIZE)
            # A build for the sanitizers (for tests, never a release) links their run times too.
            pelmora_sbom_component(asan libasan libasan "${pelmora_gcc_version}" "NCSA OR MIT"
                "AddressSanitizer's run time, from GCC's libsanitizer; dynamically linked")
            pelmora_sbom_component(ubsan libubsan libubsan "${pelmora_gcc_version}" "NCSA OR MIT"
                "UndefinedBehaviorSanitizer's run time, from GCC's libsanitizer; dynamically linked")
            string(APPEND PELMORA_SBOM_COMPONENTS ",\n${asan},\n${ubsan}")
            string(APPEND PELMORA_SBOM_REFS ", \"libasan\", \"libubsan\"")
        endif()
    endif()
endif()

function(pelmora_write_sbom output binary type)
    if(PELMORA_RELEASE)
        set(release true)
    else()
        set(release false)
    endif()
    file(CONFIGURE OUTPUT "${output}" @ONLY CONTENT [[
{
  "$schema": "http://cyclonedx.org/schema/bom-1.5.schema.json",
  "bomFormat": "CycloneDX",
  "specVersion": "1.5",
  "version": 1,
  "metadata": {
    "component": {
      "type": "@type@",
      "bom-ref": "pelmora",
      "name": "Pelmora",
      "version": "@PELMORA_BUILD_VERSION@",
      "description": "@PROJECT_DESCRIPTION@: @binary@",
      "supplier": { "name": "@PELMORA_COMPANY@" },
      "licenses": [{ "license": { "id": "MIT" } }],
      "properties": [
        { "name": "pelmora:commit", "value": "@PELMORA_COMMIT@" },
        { "name": "pelmora:release", "value": "@release@" },
        { "name": "pelmora:binary", "value": "@binary@" }
      ]
    }
  },
  "components": [
@PELMORA_SBOM_COMPONENTS@
  ],
  "dependencies": [
    { "ref": "pelmora", "dependsOn": [@PELMORA_SBOM_REFS@] }
  ]
}
]])
endfunction()
