# What this build is (included by the top-level CMakeLists.txt): the commit it is made from, and
# whether that commit is a release. The DLL's version resource, `Nerolt --version`, the package
# names and the packages' bill of materials all say it, so that two different builds can be told
# apart and the commit of any build can be found and built again.
#
# A release is a commit that carries the tag v<version> (v1.0 for version 1.0) and whose
# changelog's top section is that version, dated ("## [1.0] - 2026-12-12"). Anything else is a
# development build, named <version>-dev-<commit>: Pelmora-1.0-dev-1a2b3c4d5e6f-win32.zip. A tree
# with uncommitted changes adds "-modified"; a source without git history (an unpacked source
# archive) still builds, as <version>-dev-unknown-commit.
#
# Sets:
#   PELMORA_COMMIT         the commit's hash, 12 digits, or "unknown"
#   PELMORA_RELEASE        TRUE for a release
#   PELMORA_BUILD_VERSION  "1.0" for a release, else "1.0-dev-<commit>[-modified]"
#   PELMORA_BUILD_SUMMARY  one line for people: "1.0, release, commit 1a2b3c4d5e6f", or
#                          "1.0-dev-1a2b3c4d5e6f, not a release, commit 1a2b3c4d5e6f"
# and writes generated/build_identity.h with the same as C strings, for the version resource and
# the stand-in host.

function(pelmora_git result)
    execute_process(COMMAND git ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        set(output "")
    endif()
    set(${result} "${output}" PARENT_SCOPE)
endfunction()

set(PELMORA_COMMIT unknown)
set(modified FALSE)
set(tagged FALSE)
pelmora_git(top rev-parse --show-toplevel)
if(top STREQUAL "" AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    # Git refuses, say, a repository of another user's ("dubious ownership").
    execute_process(COMMAND git rev-parse --show-toplevel WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_QUIET ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
    message(WARNING "git cannot read this source's history, so the build cannot name its "
                    "commit and is built as <version>-dev-unknown-commit. Git says:\n${why}")
endif()
# Only this project's own history counts, not that of a repository the source was unpacked into.
if(top AND EXISTS "${top}" AND EXISTS "${PROJECT_SOURCE_DIR}")
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
    if(top STREQUAL source)
        pelmora_git(PELMORA_COMMIT rev-parse --short=12 HEAD)
        if(PELMORA_COMMIT STREQUAL "")
            set(PELMORA_COMMIT unknown)
        endif()
        pelmora_git(changes status --porcelain --untracked-files=no)
        if(NOT changes STREQUAL "")
            set(modified TRUE)
        endif()
        pelmora_git(tags tag --points-at HEAD)
        string(REPLACE "\n" ";" tags "${tags}")
        list(FIND tags "v${PROJECT_VERSION}" at)
        if(NOT at EQUAL -1)
            set(tagged TRUE)
        endif()
        # A new commit, a checkout, a new tag or a change staged configures the build again.
        pelmora_git(branch symbolic-full-name HEAD)
        foreach(name HEAD index packed-refs "refs/tags/v${PROJECT_VERSION}" ${branch})
            pelmora_git(path rev-parse --path-format=absolute --git-path "${name}")
            if(path AND EXISTS "${path}" AND NOT CMAKE_SCRIPT_MODE_FILE) # not in a test's cmake -P
                set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
                             CMAKE_CONFIGURE_DEPENDS "${path}")
            endif()
        endforeach()
    endif()
endif()

# The changelog's top section: "## [Unreleased]" until a release dates it.
set(changelog_release FALSE)
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" sections REGEX "^## \\[")
list(GET sections 0 top_section)
if(top_section MATCHES "^## \\[${PROJECT_VERSION}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    set(changelog_release TRUE)
endif()
if(tagged AND NOT changelog_release)
    message(WARNING "the commit is tagged v${PROJECT_VERSION}, but the changelog's top section is "
                    "\"${top_section}\", not \"## [${PROJECT_VERSION}] - <date>\": built as a "
                    "development build, not as the release")
endif()

if(tagged AND changelog_release AND NOT modified)
    set(PELMORA_RELEASE TRUE)
    set(PELMORA_BUILD_VERSION "${PROJECT_VERSION}")
    set(PELMORA_BUILD_SUMMARY "${PROJECT_VERSION}, release, commit ${PELMORA_COMMIT}")
else()
    set(PELMORA_RELEASE FALSE)
    if(PELMORA_COMMIT STREQUAL "unknown")
        set(PELMORA_BUILD_VERSION "${PROJECT_VERSION}-dev-unknown-commit")
        set(PELMORA_BUILD_SUMMARY "${PELMORA_BUILD_VERSION}, not a release, unknown commit")
    else()
        set(PELMORA_BUILD_VERSION "${PROJECT_VERSION}-dev-${PELMORA_COMMIT}")
        set(PELMORA_BUILD_SUMMARY "${PELMORA_BUILD_VERSION}, not a release, commit ${PELMORA_COMMIT}")
        if(modified)
            string(APPEND PELMORA_BUILD_VERSION "-modified")
            set(PELMORA_BUILD_SUMMARY
                "${PELMORA_BUILD_VERSION}, not a release, commit ${PELMORA_COMMIT} with uncommitted changes")
        endif()
    endif()
endif()
message(STATUS "Pelmora ${PELMORA_BUILD_SUMMARY}")

if(PELMORA_RELEASE)
    set(PELMORA_RELEASE_NUMBER 1)
else()
    set(PELMORA_RELEASE_NUMBER 0)
endif()

file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/generated/build_identity.h" @ONLY CONTENT [[
/* build_identity.h - generated by cmake/BuildIdentity.cmake: what this build is made from.
 * Plain #define only: the Windows resource compiler reads it too. */
#ifndef PELMORA_BUILD_IDENTITY_H
#define PELMORA_BUILD_IDENTITY_H

#define PELMORA_BUILD_VERSION "@PELMORA_BUILD_VERSION@"
#define PELMORA_BUILD_SUMMARY "@PELMORA_BUILD_SUMMARY@"
#define PELMORA_COMMIT "@PELMORA_COMMIT@"
/* 1 for a release, 0 for a development build. */
#define PELMORA_RELEASE @PELMORA_RELEASE_NUMBER@

#endif
]])
