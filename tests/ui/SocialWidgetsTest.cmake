# Mouse and keyboard input through QTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
cmake_language(DEFER CALL target_link_libraries ${test_target} PRIVATE Qt6::Test)
