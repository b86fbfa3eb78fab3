# The Debian package: `cpack -G DEB` in the build folder makes pedestrian_<version>_<arch>.deb
# holding everything `cmake --install` installs, under /usr.
set(PED_PACKAGE_MAINTAINER "The pedestrian developers <pedestrian-los@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package: a name and a mail address")
set(PED_HOMEPAGE "https://github.com/pedestrian-los/pedestrian" CACHE STRING "The project's home page")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pedestrian)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PED_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PED_HOMEPAGE}")
# The synopsis; CPack puts it on the first line and indents the body below it itself, a blank
# line becoming the " ." between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level-of-service analysis of pedestrian walkways and stairs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Desktop programs for traffic engineers that grade the level of service
(A to F) of pedestrian facilities: level walkways in commercial and commuter
areas, and stairs. An operational analysis grades an existing walkway from
its length, width, pedestrian flow and obstacles; a planning-and-design
analysis gives the flow standard and the minimum design width for a target
grade. Each case is also graded under several published standards, each
cited with its source: the Highway Capacity Manual (HCM), Fruin's Pedestrian
Planning and Design and the Korea Highway Capacity Manual (KHCM). The flow
can be worked out from pedestrian counts, and charts show the grade bands of
every standard and the headroom to the next grade or the minimum widths.
Each analysis is a project file (PFF) with an HTML report that can be
previewed, printed and exported, with its charts, as PDF.

The package holds the Chinese program (pedestrian), the English program
(pedestrian_en) and pedestrian-calc, which grades stored projects in batch,
writes their reports as HTML or PDF documents and their charts as SVG or
PNG, and screens a whole network: walkway segments from a CSV table, a
GeoJSON layer or a GIS layer (GeoPackage, Shapefile, FlatGeobuf), graded and
written back with their geometry and the grade's colour.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PED_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What is loaded at run time besides the linked libraries: the X11/Wayland platform plugins of
# Qt and the SQLite driver the help engine reads its files with (packages of their own in
# Debian), and the Kai face the reports name ("標楷體", mapped to AR PL UKai by the delivered
# fonts.conf). A Chinese face for the windows is recommended: without one the windows still work.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-arphic-ukai")
# The desktop's menu, file-type and icon caches are refreshed by the triggers of these packages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-wqy-microhei | fonts-noto-cjk, shared-mime-info, desktop-file-utils, hicolor-icon-theme")

# The libraries the programs and the modules link, found by dpkg-shlibdeps. CPack's own run of it
# would also add ldconfig maintainer scripts, because the modules are shared objects under
# /usr/lib; they live in a private folder ldconfig never reads, so the package has no maintainer
# scripts, and dpkg-shlibdeps is run on the built programs and modules when the package is made
# (package-config.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(PED_PACKAGE_ELF_FILES)
foreach(target pedestrian pedestrian_en pedestrian-calc pedwebengine pedhelp pedpdf)
    if(TARGET ${target})
        list(APPEND PED_PACKAGE_ELF_FILES "$<TARGET_FILE:${target}>")
    endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/package-elf-files.cmake
    CONTENT "set(PED_PACKAGE_ELF_FILES \"${PED_PACKAGE_ELF_FILES}\")\n")
set(PED_PACKAGE_ELF_LIST ${CMAKE_BINARY_DIR}/package-elf-files.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-config.cmake.in ${CMAKE_BINARY_DIR}/package-config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package-config.cmake)
include(CPack)
