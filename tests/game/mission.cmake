# The mission screen over the shipped data on the recording device.
qm_test(test_game_mission
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/missionTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_mission PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_mission gamedata)
