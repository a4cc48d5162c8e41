# The saved mission: its file, its limits and the resume.
qm_test(test_game_saved
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/savedGameTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The mission screen over the shipped data on the recording device.
qm_test(test_game_mission
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/missionTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_mission PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_mission gamedata)

# Mission scenarios as data (scenarios/*.xml): one runner plays them all.
qm_test(test_game_scenarios
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scenarioTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_scenarios PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}"
  QM_SCENARIO_DIR="${CMAKE_CURRENT_LIST_DIR}/scenarios")
add_dependencies(test_game_scenarios gamedata)

# A survival run's end: the offer the front end hands the mission screen.
qm_test(test_game_survival
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/survivalOfferTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_game_survival PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_survival gamedata)

# A mission frame on OpenGL, drawn optimised and plainly from one state, read
# back and compared (needs a display: xvfb-run).
qm_test(test_game_mission_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/missionFrameGlTest.cpp
  LIBS game SDL2::SDL2 PNG::PNG JPEG::JPEG
  LABELS display)
target_compile_definitions(test_game_mission_gl PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_mission_gl gamedata)
