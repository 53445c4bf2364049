# SPDX-License-Identifier: GPL-3.0-or-later
# Built-in copies compiled into scrivel_ui: the shipped skin (":/skin/ScrivelSkin.INI" and
# ":/skin/Skin/..."), the fallback when the data folder's skin file or a picture is missing,
# and the two game sounds (":/sounds/PenCircle.wav", ":/sounds/PenScratch.wav").
set(skin_root ${PROJECT_SOURCE_DIR}/resources/data)
file(GLOB skin_pictures CONFIGURE_DEPENDS ${skin_root}/Skin/*)
qt_add_resources(scrivel_ui "scrivel_skin"
    PREFIX "/skin"
    BASE ${skin_root}
    FILES ${skin_root}/ScrivelSkin.INI ${skin_pictures})
qt_add_resources(scrivel_ui "scrivel_sounds"
    PREFIX "/sounds"
    BASE ${PROJECT_SOURCE_DIR}/resources/sounds
    FILES ${PROJECT_SOURCE_DIR}/resources/sounds/PenCircle.wav
          ${PROJECT_SOURCE_DIR}/resources/sounds/PenScratch.wav)
