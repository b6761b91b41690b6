# `cpack -G DEB` in the build folder makes orvanelle_<version>_<arch>.deb. The
# shared libraries the programs link are found by dpkg-shlibdeps; Qt's window
# system plugins are loaded at run time, so they are named here.
set(ORVANELLE_MAINTAINER "Orvanelle developers <orvanelle-developers@users.noreply.github.com>")
set(CPACK_PACKAGE_NAME orvanelle)
set(CPACK_PACKAGE_VENDOR "Orvanelle")
set(CPACK_PACKAGE_CONTACT "${ORVANELLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plays light sequences on a light controller attached to a serial port")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvanelle plays sequence files of 96 lamps on a light controller at 19200\n baud, each frame held for its own delay. orvanelle-editor writes them on a\n grid of lamps across time; orvanelle-monitor shows the lamps decoded from\n the line; orvanelle-check checks files from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)

# What Debian expects beside the programs: a manual page each, the copyright
# and the changelog, compressed as Debian compresses them.
if(UNIX AND NOT APPLE)
  set(docs ${PROJECT_BINARY_DIR}/package-docs)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${docs}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${docs}/changelog @ONLY)
  set(compressed ${docs}/changelog.gz)
  add_custom_command(OUTPUT ${docs}/changelog.gz
                     COMMAND gzip -9cn ${docs}/changelog > ${docs}/changelog.gz
                     DEPENDS ${docs}/changelog)
  foreach(page orvanelle orvanelle-monitor orvanelle-check orvanelle-editor)
    add_custom_command(OUTPUT ${docs}/${page}.1.gz
                       COMMAND gzip -9cn ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 > ${docs}/${page}.1.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
    list(APPEND compressed ${docs}/${page}.1.gz)
    install(FILES ${docs}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(package_docs ALL DEPENDS ${compressed})
  install(FILES ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanelle)
endif()
