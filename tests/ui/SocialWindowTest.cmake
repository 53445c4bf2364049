# SPDX-License-Identifier: GPL-3.0-or-later
# Mouse and keyboard input through QTest. The link is added once the target exists, at the end
# of this folder; the target's name is expanded now.
find_package(Qt6 REQUIRED COMPONENTS Test)
cmake_language(EVAL CODE
    "cmake_language(DEFER CALL target_link_libraries ${test_target} PRIVATE Qt6::Test)")
