# The world of a mission: worlds and level files, paths and their nodes,
# waves and the survival generator, mission objects, the base, the camera and
# geometry helpers.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPanZoom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalWaveGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levelFile.cpp
)
