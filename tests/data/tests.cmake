# The game's data set in the build tree, through the engine's readers.
qm_test(test_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/dataCheckTest.cpp LIBS engine PNG::PNG JPEG::JPEG)
target_compile_definitions(test_data PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_data gamedata)
qm_test(test_text_fit SOURCES ${CMAKE_CURRENT_LIST_DIR}/textFitCheckTest.cpp LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_text_fit PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_text_fit gamedata)
# Every shipped mission on the 800x600 screen: places, tower panels and roads
# in sight and clear of the HUD, through the real mission screen.
qm_test(test_mission_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/missionLayoutCheckTest.cpp LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_mission_layout PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_mission_layout gamedata)
