# What a release holds, where it installs and how it is packed (included by the top-level
# CMakeLists.txt).
#
# Two install components:
#  - plugin: what belongs in the host's plug-ins folder, the library and its help page beside it.
#    `cmake --install <build> --prefix <plug-ins folder>` installs this component alone.
#  - documents: the licence, the changelog and a short "how to install"; only the package has them.
# `cpack --preset <preset>` packs both, the library stripped, into one archive with one folder
# inside, both named Pelmora-<version>-<system>: a zip for Windows, a tarball for Linux.

set(PELMORA_LIBRARY_FILE "PelmoraPlugin${CMAKE_SHARED_MODULE_SUFFIX}")
if(WIN32)
    set(package_system win32)
    set(package_generator ZIP)
    set(text_newlines CRLF) # for Notepad and the like
    set(PELMORA_INSTALL_NOTE
        "This is the build for the 32-bit Windows program Nerolt.")
else()
    set(package_system "linux-${CMAKE_SYSTEM_PROCESSOR}")
    set(package_generator TGZ)
    set(text_newlines UNIX)
    string(CONCAT PELMORA_INSTALL_NOTE
        "This is the Linux build. The stand-in host Nerolt that comes with Pelmora's\n"
        "source takes the library's path instead: Nerolt ./PelmoraPlugin.so FILE.roi ...")
endif()

install(TARGETS PelmoraPlugin
        LIBRARY DESTINATION . COMPONENT plugin
        RUNTIME DESTINATION . COMPONENT plugin)
# The help page names the version and the author, from the project.
configure_file("${PROJECT_SOURCE_DIR}/docs/PelmoraPluginHelpindex.html.in"
               "${PROJECT_BINARY_DIR}/PelmoraPluginHelpindex.html" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/PelmoraPluginHelpindex.html"
        DESTINATION . COMPONENT plugin)

configure_file("${PROJECT_SOURCE_DIR}/docs/INSTALL.txt.in" "${PROJECT_BINARY_DIR}/INSTALL.txt"
               @ONLY NEWLINE_STYLE ${text_newlines})
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION . RENAME LICENSE.txt COMPONENT documents EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_BINARY_DIR}/INSTALL.txt"
        DESTINATION . COMPONENT documents EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME Pelmora)
set(CPACK_PACKAGE_VENDOR "${PELMORA_COMPANY}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "Pelmora-${PROJECT_VERSION}-${package_system}")
set(CPACK_GENERATOR ${package_generator})
set(CPACK_STRIP_FILES TRUE)
# Both components, in one archive.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL plugin documents)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
