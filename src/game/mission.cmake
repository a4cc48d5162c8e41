# The mission screen and its host.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionHost.cpp
)
