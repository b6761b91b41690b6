# `cpack -G DEB` in the build folder makes orvanelle_<version>_<arch>.deb. The
# shared libraries the programs link are found by dpkg-shlibdeps; Qt's window
# system plugins are loaded at run time, so they are named here.
set(CPACK_PACKAGE_NAME orvanelle)
set(CPACK_PACKAGE_VENDOR "Orvanelle")
set(CPACK_PACKAGE_CONTACT "Orvanelle developers <orvanelle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plays light sequences on a light controller attached to a serial port")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvanelle plays sequence files of 96 lamps on a light controller at 19200 baud,\n each frame held for its own delay. orvanelle-monitor shows the lamps decoded from the line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
