# SPDX-License-Identifier: GPL-3.0-or-later
# The joining window plays against a real dedicated host process. The hook runs once the
# target exists (tests/ui/CMakeLists.txt) and acts for this test only.
function(scrivel_ui_test_extra target name)
    if(name STREQUAL "JoinWindowTest")
        add_dependencies(${target} scrivel-server)
        target_compile_definitions(${target} PRIVATE
            SCRIVEL_SERVER_PATH="$<TARGET_FILE:scrivel-server>")
    endif()
endfunction()
