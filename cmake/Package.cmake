# The Debian package, made by `cpack -G DEB` in the build folder (scripts/package.sh).
# It installs under /usr; the library dependencies come from the binaries
# themselves (dpkg-shlibdeps), the rest from cmake/CPackProjectConfig.cmake.in
# when cpack runs, since only the built programs tell whether the window is Qt.

set(TARVOLIN_MAINTAINER "Tarvolin developers <tarvolin@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VENDOR "Tarvolin")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program of the Tarvolin gaming keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Remaps every key of the Tarvolin keyboard's (USB 1d45:5ad7) three on-board\n\
profiles, records macros, sets the lighting, keeps and exchanges\n\
configuration files. No root daemon: a udev rule gives the user at the\n\
seat the keyboard. Contains the desktop application (tarvolin), the\n\
command-line tool (tarvolinctl) and a virtual keyboard (tarvolin-vkbd).")
set(CPACK_PACKAGE_CONTACT "${TARVOLIN_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Files outside the prefix (/etc/xdg/autostart) are staged under DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVOLIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVOLIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese captions need a CJK font; any of these will do.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/data/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/postrm
    ${CMAKE_SOURCE_DIR}/data/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_TARVOLIN_RELEASE_EPOCH ${TARVOLIN_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
     INPUT ${CMAKE_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in)

include(CPack)
