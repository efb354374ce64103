# The kit for plug-in authors (included by the top-level CMakeLists.txt, Windows builds only):
# one zip, Pelmora-<build>-author-kit-win32.zip, whose folder is laid out as the guide
# docs/writing-a-plugin.md works:
#   nerolt/                 the three contract headers of plugin/
#   example_plugin.cpp      the example plug-in
#   writing-a-plugin.md     the guide, without what it says of Pelmora's source
#   Nerolt.exe              the stand-in host for 32-bit Windows, stripped (and signed, when
#                           the packages are made with a certificate)
#   LICENSE.txt
#   sbom.cdx.json           the bill of materials: Nerolt.exe and the run times linked into it
# An author unpacks it and runs the guide's Windows commands inside, with NEROLT_EXE=Nerolt.exe.
#
# Its files form the install component "author_kit", which neither `cmake --install` nor the
# release package takes. Its CPack settings are the release package's (PelmoraPackaging.cmake),
# read from the CPack configuration the build writes, with the component and the name changed:
#   cpack --config build/windows-mingw/CPackAuthorKitConfig.cmake -B build/packages

set(kit_component author_kit)
install(FILES "${PROJECT_SOURCE_DIR}/plugin/nerolt_plugin_interface.h"
              "${PROJECT_SOURCE_DIR}/plugin/nerolt_plugin_exports.h"
              "${PROJECT_SOURCE_DIR}/plugin/nerolt_host_services.h"
        DESTINATION nerolt COMPONENT ${kit_component} EXCLUDE_FROM_ALL)
# The kit's guide is the guide without the passages about Pelmora's source, which the kit does
# not hold (between "<!-- source only -->" and "<!-- end source only -->"), and with the lines
# meant for the kit alone ("<!-- kit only: ... -->") shown.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/docs/writing-a-plugin.md")
file(READ "${PROJECT_SOURCE_DIR}/docs/writing-a-plugin.md" kit_guide)
while(TRUE)
    string(FIND "${kit_guide}" "<!-- source only -->\n" source_start)
    if(source_start EQUAL -1)
        break()
    endif()
    string(FIND "${kit_guide}" "<!-- end source only -->\n" source_end)
    if(source_end LESS source_start)
        message(FATAL_ERROR "docs/writing-a-plugin.md: a \"source only\" passage is not ended")
    endif()
    string(SUBSTRING "${kit_guide}" 0 ${source_start} before)
    math(EXPR after_start "${source_end} + 25")
    string(SUBSTRING "${kit_guide}" ${after_start} -1 after)
    set(kit_guide "${before}${after}")
endwhile()
string(REGEX REPLACE "<!-- kit only: ([^\n]*) -->" "\\1" kit_guide "${kit_guide}")
# Written as it is (the guide holds "${...}" of the shell), and replaced only when it changed.
file(WRITE "${PROJECT_BINARY_DIR}/author-kit/writing-a-plugin.md.new" "${kit_guide}")
configure_file("${PROJECT_BINARY_DIR}/author-kit/writing-a-plugin.md.new"
               "${PROJECT_BINARY_DIR}/author-kit/writing-a-plugin.md" COPYONLY)
install(FILES "${PROJECT_SOURCE_DIR}/examples/example_plugin.cpp"
              "${PROJECT_BINARY_DIR}/author-kit/writing-a-plugin.md"
        DESTINATION . COMPONENT ${kit_component} EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION . RENAME LICENSE.txt COMPONENT ${kit_component} EXCLUDE_FROM_ALL)
# Its bill of materials: Nerolt.exe and the run times linked into it (cmake/PelmoraPackaging.cmake
# has included cmake/SoftwareBillOfMaterials.cmake).
if(PELMORA_SBOM_AVAILABLE)
    pelmora_write_sbom("${PROJECT_BINARY_DIR}/author-kit/sbom.cdx.json" Nerolt.exe application)
    install(FILES "${PROJECT_BINARY_DIR}/author-kit/sbom.cdx.json"
            DESTINATION . COMPONENT ${kit_component} EXCLUDE_FROM_ALL)
endif()
# The host exports its services, so the build also makes an import library; the kit has no use
# for it, and it goes to a component that nothing packs.
install(TARGETS Nerolt
        RUNTIME DESTINATION . COMPONENT ${kit_component} EXCLUDE_FROM_ALL
        ARCHIVE DESTINATION unused COMPONENT unused EXCLUDE_FROM_ALL)

set(PELMORA_AUTHOR_KIT_NAME "Pelmora-${PELMORA_BUILD_VERSION}-author-kit-win32")
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/CPackAuthorKitConfig.cmake" @ONLY CONTENT [[
# CPackAuthorKitConfig.cmake - written by cmake/PluginAuthorKit.cmake: the author's kit, packed
# with the release package's settings.
include("@PROJECT_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_COMPONENTS_ALL "@kit_component@")
set(CPACK_PACKAGE_FILE_NAME "@PELMORA_AUTHOR_KIT_NAME@")
set(CPACK_OUTPUT_CONFIG_FILE "@PROJECT_BINARY_DIR@/CPackAuthorKitConfig.cmake")
]])
