# The level editor over the mission screen on the recording device.
qm_test(test_game_editor
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editorTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_editor PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_editor gamedata)
