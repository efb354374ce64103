# What a release holds, where it installs and how it is packed (included by the top-level
# CMakeLists.txt).
#
# Two install components:
#  - plugin: what belongs in the host's plug-ins folder, the library and its help page beside it.
#    `cmake --install <build> --prefix <plug-ins folder>` installs this component alone.
#  - documents: the licence, the changelog, a short "how to install" and the bill of materials;
#    only the package has them.
# `cpack --preset <preset>` packs both, the library stripped, into one archive with one folder
# inside, both named Pelmora-<build>-<system>: a zip for Windows, a tarball for Linux. <build> is
# the version for a release, else <version>-dev-<commit> (cmake/BuildIdentity.cmake).

set(PELMORA_LIBRARY_FILE "PelmoraPlugin${CMAKE_SHARED_MODULE_SUFFIX}")
if(WIN32)
    set(package_system win32)
    set(package_generator ZIP)
    set(text_newlines CRLF) # every text file of the zip, for Notepad and the like
else()
    set(package_system "linux-${CMAKE_SYSTEM_PROCESSOR}")
    set(package_generator TGZ)
    set(text_newlines UNIX)
endif()
set(PELMORA_PACKAGE_FOLDER "Pelmora-${PELMORA_BUILD_VERSION}-${package_system}")
# What INSTALL.txt says about where the files go: each package's text fits its system.
if(WIN32)
    string(CONCAT PELMORA_INSTALL_STEPS
        "This is the build for the 32-bit Windows program Nerolt. The zip holds one\n"
        "folder, ${PELMORA_PACKAGE_FOLDER}, with this file and the others in it.\n"
        "\n"
        "1. Close Nerolt.\n"
        "2. Copy these two files from that folder into Nerolt's plug-ins folder,\n"
        "   replacing older copies:\n"
        "     PelmoraPlugin.dll\n"
        "     PelmoraPluginHelpindex.html   (the plug-in's help page)\n"
        "   The plug-ins folder is the folder \"Plugins\" in Nerolt's installation\n"
        "   folder: usually C:\\Program Files (x86)\\Nerolt\\Plugins on 64-bit Windows,\n"
        "   C:\\Program Files\\Nerolt\\Plugins on 32-bit Windows.\n"
        "3. Start Nerolt. When a run starts, Pelmora writes \"Pelmora Plugin!\" in the\n"
        "   log, then \"Info - Path to Plugins:\" with the folder it was loaded from.\n"
        "\n"
        "To remove the plug-in, delete the two files.")
else()
    string(CONCAT PELMORA_INSTALL_STEPS
        "This is the Linux build, for developing and testing plug-ins with the\n"
        "stand-in host Nerolt that comes with Pelmora's source. The archive holds one\n"
        "folder, ${PELMORA_PACKAGE_FOLDER}, with this file and the others in it.\n"
        "\n"
        "1. Keep these two files together in one folder:\n"
        "     PelmoraPlugin.so\n"
        "     PelmoraPluginHelpindex.html   (the plug-in's help page)\n"
        "2. Give the library's path to the stand-in host, with the ROI files to merge:\n"
        "     Nerolt ./PelmoraPlugin.so FILE.roi ...\n"
        "   At the start of the run Pelmora logs \"Pelmora Plugin!\", then\n"
        "   \"Info - Path to Plugins:\" with the folder it was loaded from.\n"
        "\n"
        "To remove the plug-in, delete the two files.")
endif()
if(text_newlines STREQUAL "CRLF")
    # configure_file gives the template's lines CR LF, not the lines inside a value.
    string(REPLACE "\n" "\r\n" PELMORA_INSTALL_STEPS "${PELMORA_INSTALL_STEPS}")
endif()

install(TARGETS PelmoraPlugin
        LIBRARY DESTINATION . COMPONENT plugin
        RUNTIME DESTINATION . COMPONENT plugin)
# The help page names the version and the author, from the project.
configure_file("${PROJECT_SOURCE_DIR}/docs/PelmoraPluginHelpindex.html.in"
               "${PROJECT_BINARY_DIR}/PelmoraPluginHelpindex.html" @ONLY
               NEWLINE_STYLE ${text_newlines})
install(FILES "${PROJECT_BINARY_DIR}/PelmoraPluginHelpindex.html"
        DESTINATION . COMPONENT plugin)

configure_file("${PROJECT_SOURCE_DIR}/docs/INSTALL.txt.in" "${PROJECT_BINARY_DIR}/INSTALL.txt"
               @ONLY NEWLINE_STYLE ${text_newlines})
# The licence and the changelog with the package's line ends too (they hold no @NAME@ to fill).
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/package-texts/LICENSE.txt"
               @ONLY NEWLINE_STYLE ${text_newlines})
configure_file("${PROJECT_SOURCE_DIR}/CHANGELOG.md"
               "${PROJECT_BINARY_DIR}/package-texts/CHANGELOG.md" @ONLY
               NEWLINE_STYLE ${text_newlines})
install(FILES "${PROJECT_BINARY_DIR}/package-texts/LICENSE.txt"
              "${PROJECT_BINARY_DIR}/package-texts/CHANGELOG.md" "${PROJECT_BINARY_DIR}/INSTALL.txt"
        DESTINATION . COMPONENT documents EXCLUDE_FROM_ALL)
# The software bill of materials: the project, its commit, and the run times linked in.
include(SoftwareBillOfMaterials)
if(PELMORA_SBOM_AVAILABLE)
    pelmora_write_sbom("${PROJECT_BINARY_DIR}/package-texts/sbom.cdx.json"
                       "${PELMORA_LIBRARY_FILE}" library)
    install(FILES "${PROJECT_BINARY_DIR}/package-texts/sbom.cdx.json"
            DESTINATION . COMPONENT documents EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME Pelmora)
set(CPACK_PACKAGE_VENDOR "${PELMORA_COMPANY}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PELMORA_BUILD_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "${PELMORA_PACKAGE_FOLDER}")
set(CPACK_GENERATOR ${package_generator})
set(CPACK_STRIP_FILES TRUE)
# Both components, in one archive.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL plugin documents)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_VERBATIM_VARIABLES ON)
# The same bytes from the same source: CPack's archive is made again without the user, the
# build's dates or the disk's order (cmake/ReproducibleArchive.cmake), dated from the last
# commit (or SOURCE_DATE_EPOCH, when set).
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                OUTPUT_VARIABLE CPACK_PELMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE no_commit ERROR_QUIET)
if(no_commit OR CPACK_PELMORA_SOURCE_DATE_EPOCH STREQUAL "")
    # A source without its history: the environment's date, else 1 January 1980, the earliest
    # date a zip can hold.
    set(CPACK_PELMORA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    if(CPACK_PELMORA_SOURCE_DATE_EPOCH STREQUAL "")
        set(CPACK_PELMORA_SOURCE_DATE_EPOCH 315532800)
    endif()
endif()
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/ReproducibleArchive.cmake")
include(CPack)
