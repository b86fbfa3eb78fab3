# The Debian package: `cpack -G DEB` in the build folder makes pedestrian_<version>_<arch>.deb
# holding everything `cmake --install` installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pedestrian)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pedestrian facility analysis developers <pedestrian@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level of service of pedestrian facilities")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "level of service of pedestrian facilities
 Desktop programs for traffic engineers that grade the level of service (A to F)
 of pedestrian facilities: level walkways in commercial and commuter areas, and
 stairs. An operational analysis grades an existing walkway from its length,
 width, pedestrian flow and obstacles; a planning-and-design analysis gives the
 flow standard and the minimum design width for a target grade. Each analysis is
 a project file (PFF) with an HTML report that can be previewed, printed and
 exported.
 .
 The package holds the Chinese program (pedestrian), the English program
 (pedestrian_en) and pedestrian-calc, which grades stored projects in batch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs and the web engine module link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides them: the X11/Wayland platform plugins of Qt (a package of their own in Debian), the
# Kai face the reports name ("標楷體", mapped to AR PL UKai by the delivered fonts.conf) and a
# Chinese face for the windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-arphic-ukai, fonts-wqy-microhei | fonts-noto-cjk")
# The desktop's menu, file-type and icon caches are refreshed by the triggers of these packages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
