# The saved mission and the mission's display: money and lives panel, wave
# counter and banner, in-game menu, defeat and victory dialogs.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGameOver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cInGameMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNextAttack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNextMission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cStatistic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveInfoEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveSplash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missionReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savedGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sGrowHoldFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shareMessage.cpp
)
