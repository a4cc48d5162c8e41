# Geometry helpers, paths, waves, worlds and the shipped levels, and the camera.
qm_test(test_game_world
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cameraTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/geometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedLevelsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldTest.cpp
  LIBS game)
