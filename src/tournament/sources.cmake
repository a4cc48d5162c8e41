# The friends tournament: the score server's client, the tournament manager
# with its countdown, and the manager's side of the social network.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cServerScore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentEventManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalFBDelegate.cpp)
