# SPDX-License-Identifier: GPL-3.0-or-later
# Install layout (cmake --install, and the package), as Debian places games:
#   games/scrivel, games/scrivel-server, games/halvo7-lobby
#   share/scrivel/                      the data folder: dictionary, skin, pictures, rules, help
#   share/applications/<id>.desktop     desktop entry
#   share/metainfo/<id>.metainfo.xml    AppStream metainfo
#   share/icons/hicolor/*/apps/<id>.*   application icon (SVG and PNG sizes)
#   share/man/man6/*.6.gz               manual pages
#   lib/systemd/system/scrivel-server{,@}.service   service units (installed, not enabled)
#   share/doc/scrivel/copyright, changelog.gz (CHANGELOG.md), changelog.Debian.gz (the package's)
#   /etc/default/scrivel-server         the service's options (etc/default/ under another prefix)
# The programs find the data folder next to themselves or in ../share/scrivel (util/DataPaths.h).
include(GNUInstallDirs)

set(SCRIVEL_APP_ID "org.scrivel.Scrivel")
# The day of the release named by the project version (the metainfo and the manual pages).
set(SCRIVEL_RELEASE_DATE "2026-12-13")
# SCRIVEL_WEBSITE, the project's web page, is set in the top CMakeLists.txt.
set(SCRIVEL_SCREENSHOT_URL "${SCRIVEL_WEBSITE}/screenshots/" CACHE STRING
    "Where the files of docs/screenshots/ are published (metainfo)")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_BINARY_DIR}/packaging)

# --- programs and data
set(scrivel_programs scrivel-server)
if(TARGET scrivel)
    list(PREPEND scrivel_programs scrivel)
endif()
if(TARGET halvo7-lobby)
    list(APPEND scrivel_programs halvo7-lobby)
endif()
set(SCRIVEL_GAMES_DIR games)
install(TARGETS ${scrivel_programs} RUNTIME DESTINATION ${SCRIVEL_GAMES_DIR})
set(SCRIVEL_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/scrivel)
install(FILES ${PROJECT_SOURCE_DIR}/resources/scrivdictionary.adm
        DESTINATION ${SCRIVEL_DATA_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/data/ DESTINATION ${SCRIVEL_DATA_DESTINATION}
        PATTERN .gitkeep EXCLUDE)

# --- desktop entry, metainfo (with one <screenshot> per picture in docs/screenshots)
file(GLOB screenshots RELATIVE ${PROJECT_SOURCE_DIR}/docs/screenshots
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
list(SORT screenshots)
set(SCRIVEL_METAINFO_SCREENSHOTS "")
if(screenshots)
    string(APPEND SCRIVEL_METAINFO_SCREENSHOTS "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(shot IN LISTS screenshots)
        # "game-page.png" is captioned "Game page"; its double-size copy "game-page@2x.png",
        # when there is one, is the picture shown.
        if(shot MATCHES "@2x\\.png$")
            continue()
        endif()
        string(REGEX REPLACE "\\.png$" "" caption "${shot}")
        set(picture ${shot})
        if("${caption}@2x.png" IN_LIST screenshots)
            set(picture "${caption}@2x.png")
        endif()
        string(REGEX REPLACE "^[0-9]+[-_ ]*" "" caption "${caption}")
        string(REGEX REPLACE "[-_]" " " caption "${caption}")
        string(SUBSTRING "${caption}" 0 1 first)
        string(SUBSTRING "${caption}" 1 -1 others)
        string(TOUPPER "${first}" first)
        string(APPEND SCRIVEL_METAINFO_SCREENSHOTS
               "    <screenshot${kind}>\n"
               "      <caption>${first}${others}</caption>\n"
               "      <image>${SCRIVEL_SCREENSHOT_URL}${picture}</image>\n"
               "    </screenshot>\n")
        set(kind "")
    endforeach()
    string(APPEND SCRIVEL_METAINFO_SCREENSHOTS "  </screenshots>")
endif()
set(SCRIVEL_DESKTOP_FILE ${packaging_dir}/${SCRIVEL_APP_ID}.desktop)
set(SCRIVEL_METAINFO_FILE ${generated_dir}/${SCRIVEL_APP_ID}.metainfo.xml)
configure_file(${packaging_dir}/${SCRIVEL_APP_ID}.metainfo.xml.in ${SCRIVEL_METAINFO_FILE} @ONLY)
install(FILES ${SCRIVEL_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SCRIVEL_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- icon: resources/icons/scrivel.svg and PNGs whose path names their size
# (scrivel-48.png, scrivel_48x48.png or 48x48/scrivel.png).
set(icon_root ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
if(EXISTS ${PROJECT_SOURCE_DIR}/resources/icons/scrivel.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/scrivel.svg
            DESTINATION ${icon_root}/scalable/apps RENAME ${SCRIVEL_APP_ID}.svg)
endif()
file(GLOB_RECURSE icon_pngs RELATIVE ${PROJECT_SOURCE_DIR}/resources/icons
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/*.png)
foreach(png IN LISTS icon_pngs)
    if(png MATCHES "([0-9]+)x([0-9]+)")
        set(size ${CMAKE_MATCH_1})
    elseif(png MATCHES "[-_]([0-9]+)\\.png$")
        set(size ${CMAKE_MATCH_1})
    else()
        message(WARNING "resources/icons/${png}: no size in its name; not installed")
        continue()
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${png}
            DESTINATION ${icon_root}/${size}x${size}/apps RENAME ${SCRIVEL_APP_ID}.png)
endforeach()

# --- manual pages (gzipped, as Debian expects)
foreach(page scrivel.6 scrivel-server.6 halvo7-lobby.6)
    configure_file(${packaging_dir}/man/${page}.in ${generated_dir}/man/${page} @ONLY)
    add_custom_command(
        OUTPUT ${generated_dir}/man/${page}.gz
        COMMAND gzip -9 -n -c ${generated_dir}/man/${page} > ${generated_dir}/man/${page}.gz
        DEPENDS ${generated_dir}/man/${page}
        COMMENT "Compressing the manual page ${page}")
    list(APPEND man_pages ${generated_dir}/man/${page}.gz)
endforeach()
add_custom_target(scrivel_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# --- service units: the program's path is the installed one, known only at install time
# (the package installs under /usr whatever the build was configured with).
foreach(unit scrivel-server.service scrivel-server@.service)
    install(CODE "
        set(SCRIVEL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${SCRIVEL_GAMES_DIR}\")
        set(unit_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
        message(STATUS \"Installing: \${unit_dir}/${unit}\")
        configure_file(\"${packaging_dir}/systemd/${unit}.in\" \"\${unit_dir}/${unit}\" @ONLY)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${unit_dir}/${unit}\")")
endforeach()

# --- the service's options: /etc/default beside a /usr prefix (the package), etc/default
# under any other prefix. (file(INSTALL) adds DESTDIR itself.)
install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"^(.*)/usr/?$\")
        set(default_dir \"\${CMAKE_MATCH_1}/etc/default\")
    else()
        set(default_dir \"\${CMAKE_INSTALL_PREFIX}/etc/default\")
    endif()
    file(INSTALL \"${packaging_dir}/default/scrivel-server\" DESTINATION \"\${default_dir}\"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)")

# --- documents: the licences and the changelog (gzipped, as Debian expects)
set(changelog_gz ${generated_dir}/changelog.gz)
# The package's own (Debian) changelog: one entry per package revision of the version.
set(SCRIVEL_DEB_REVISION 1)
set(SCRIVEL_PACKAGE_MAINTAINER "Scrivel developers <developers@scrivel.org>" CACHE STRING
    "The package's maintainer")
execute_process(COMMAND date -u -R -d "${SCRIVEL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE SCRIVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${packaging_dir}/debian/changelog.Debian.in ${generated_dir}/changelog.Debian @ONLY)
set(debian_changelog_gz ${generated_dir}/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${changelog_gz} ${debian_changelog_gz}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${changelog_gz}
    COMMAND gzip -9 -n -c ${generated_dir}/changelog.Debian > ${debian_changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${generated_dir}/changelog.Debian
    COMMENT "Compressing the changelogs")
add_custom_target(scrivel_changelog ALL DEPENDS ${changelog_gz} ${debian_changelog_gz})
install(FILES ${packaging_dir}/copyright ${changelog_gz} ${debian_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/scrivel)
install(FILES ${packaging_dir}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME scrivel)
