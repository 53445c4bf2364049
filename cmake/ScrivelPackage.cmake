# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB (or tools/setup.sh package) writes
# scrivel_<version>_<arch>.deb into the build folder. Its contents are the install rules of
# ScrivelInstall.cmake under /usr; its dependencies come from dpkg-shlibdeps (libqt6gui6
# brings the X11 platform plugin and its libraries), and the Wayland plugin is recommended.
# The maintainer scripts and the conffile list are in packaging/debian/.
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
set(CPACK_PACKAGE_CONTACT "${SCRIVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiplayer word game on private letter grids")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips (no .comment or .note sections) by a script run on the staged tree.
set(CPACK_STRIP_FILES OFF)
find_program(SCRIVEL_STRIP NAMES strip)
configure_file(${PROJECT_SOURCE_DIR}/cmake/ScrivelStripPackage.cmake.in
               ${CMAKE_BINARY_DIR}/packaging/ScrivelStripPackage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/packaging/ScrivelStripPackage.cmake)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_THREADS 1)

# The version is the project's; the Debian revision (ScrivelInstall.cmake) follows it.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SCRIVEL_DEB_REVISION})
set(CPACK_DEBIAN_FILE_NAME "scrivel_${PROJECT_VERSION}-${SCRIVEL_DEB_REVISION}_${deb_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SCRIVEL_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugin is loaded, not linked: X11's comes with libqt6gui6 (linked),
# Wayland's is a package of its own. The lobby's list of games on this network needs the
# DNS-SD daemon (its client library, linked, comes through the shared-library dependencies).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, avahi-daemon")
# Scripts and the conffile list, copied with the modes dpkg expects.
set(control_dir ${CMAKE_BINARY_DIR}/packaging/control)
file(COPY ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
     ${PROJECT_SOURCE_DIR}/packaging/debian/postrm DESTINATION ${control_dir}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(COPY ${PROJECT_SOURCE_DIR}/packaging/debian/conffiles DESTINATION ${control_dir}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${control_dir}/conffiles ${control_dir}/postinst ${control_dir}/prerm ${control_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the first line; these are the lines after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Every player fills a private 5x5 letter grid. Players take turns calling a
letter that everybody must place in their own grid; rows and columns that
begin with a word score. One copy hosts the game over the network, others
join by address, and the host can add up to five bot players.

The Halvo7 Lobby (halvo7-lobby, the applications menu's entry) hosts a
game, lists the games on the local network and joins them.

Includes scrivel-server, a dedicated host without a window, with systemd
units to run it as a service (installed, not enabled).")

include(CPack)
