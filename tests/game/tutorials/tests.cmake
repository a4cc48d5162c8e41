# The tutorials on the mission screen over the shipped data.
qm_test(test_game_tutorials
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tutorialTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_tutorials PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_tutorials gamedata)
