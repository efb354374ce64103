# What a build says it is, for each kind of source (run as a test with cmake -P):
#   -DIDENTITY=<cmake/BuildIdentity.cmake>  -DWORK=<a scratch folder>
# Each case makes a small source of its own (a changelog, and a git history or none) and reads
# the build_identity.h that cmake/BuildIdentity.cmake writes for it. Only a commit tagged
# v<version> whose changelog dates that version, without uncommitted changes, is a release.
cmake_minimum_required(VERSION 3.25)

set(undated "# Changelog\n\n## [Unreleased]\n\n- more\n\n## [1.0] - 2026-12-12\n\n- first\n")
set(dated "# Changelog\n\n## [1.0] - 2026-12-12\n\n- first\n")

function(git)
    execute_process(COMMAND git -c user.name=Test -c user.email=test@example.invalid
                            -c init.defaultBranch=main -c tag.gpgSign=false
                            -c commit.gpgSign=false ${ARGN}
                    WORKING_DIRECTORY "${source}" RESULT_VARIABLE failed OUTPUT_QUIET
                    ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "git ${ARGN}: ${errors}")
    endif()
endfunction()

# case(<name> <changelog> <git steps: none | commit | tag | tag-modified>
#      <expected version> <expected release 0/1>)
function(case name changelog steps expected_version expected_release)
    set(source "${WORK}/${name}/source")
    set(binary "${WORK}/${name}/build")
    file(REMOVE_RECURSE "${WORK}/${name}")
    file(MAKE_DIRECTORY "${source}" "${binary}")
    file(WRITE "${source}/CHANGELOG.md" "${changelog}")
    set(commit unknown)
    if(NOT steps STREQUAL "none")
        git(init -q)
        git(add CHANGELOG.md)
        git(commit -q -m first)
        execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY "${source}"
                        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(steps MATCHES "^tag")
            git(tag v1.0)
        endif()
        if(steps STREQUAL "tag-modified")
            file(APPEND "${source}/CHANGELOG.md" "- an edit not committed\n")
        endif()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -DPROJECT_SOURCE_DIR=${source}
                            -DPROJECT_BINARY_DIR=${binary} -DPROJECT_VERSION=1.0 -P "${IDENTITY}"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "${name}: cmake/BuildIdentity.cmake failed: ${errors}")
    endif()
    file(READ "${binary}/generated/build_identity.h" header)
    string(REPLACE "@COMMIT@" "${commit}" expected_version "${expected_version}")
    foreach(expected "#define PELMORA_BUILD_VERSION \"${expected_version}\""
                     "#define PELMORA_COMMIT \"${commit}\""
                     "#define PELMORA_RELEASE ${expected_release}\n")
        string(FIND "${header}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name}: build_identity.h lacks '${expected}':\n${header}")
        endif()
    endforeach()
    message(STATUS "${name}: ${expected_version}, release ${expected_release}")
endfunction()

case(no-history "${undated}" none "1.0-dev-unknown-commit" 0)
case(untagged "${dated}" commit "1.0-dev-@COMMIT@" 0)
case(tagged-undated "${undated}" tag "1.0-dev-@COMMIT@" 0)
case(tagged-dated "${dated}" tag "1.0" 1)
case(tagged-dated-modified "${dated}" tag-modified "1.0-dev-@COMMIT@-modified" 0)
