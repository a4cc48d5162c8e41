# The friends tournament: the score server's client, the tournament manager
# with its countdown, and the manager's side of the social network.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cServerScore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentEventManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalFBDelegate.cpp)
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cFriend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTrackingPerson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tournamentDialogParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentEnded.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentWin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentLead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentOvertake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTournamentNotificationQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalOver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalOffer.cpp)
