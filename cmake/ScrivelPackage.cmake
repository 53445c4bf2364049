# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB (or tools/setup.sh package) writes
# scrivel_<version>_<arch>.deb into the build folder. Its contents are the install rules of
# ScrivelInstall.cmake under /usr; its dependencies come from dpkg-shlibdeps, plus the Qt
# plugins the window needs at run time but does not link.
find_program(SCRIVEL_DPKG dpkg)
set(deb_arch amd64)
if(SCRIVEL_DPKG)
    execute_process(COMMAND ${SCRIVEL_DPKG} --print-architecture
                    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivel)
set(CPACK_PACKAGE_VENDOR "Scrivel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Scrivel developers <scrivel@example.org>" CACHE STRING
    "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiplayer word game on private letter grids")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_THREADS 1)

set(CPACK_DEBIAN_FILE_NAME "scrivel_${PROJECT_VERSION}_${deb_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SCRIVEL_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugins (xcb, wayland) are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The summary above is the first line; these are the lines after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Every player fills a private 5x5 letter grid. Players take turns calling a
letter that everybody must place in their own grid; rows and columns that
begin with a word score. One copy hosts the game over the network, others
join by address, and the host can add up to five bot players.

Includes scrivel-server, a dedicated host without a window, with systemd
units to run it as a service (installed, not enabled).")

include(CPack)
