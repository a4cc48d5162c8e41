# The mission's display: the tower panel with its upgrade and price buttons,
# the towers bar and its slots, the money and lives panel, the next attack,
# wave badges and banner, the in-game menu and the defeat and victory dialogs
# with their reports.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGameOver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGetMoneyLives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cInGameMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNextAttack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNextMission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPriceButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPrizeBoxButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cStarsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cStatistic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerHeroSlotPublic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerSlot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cUpgradeButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveInfoEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWaveSplash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missionReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sGrowHoldFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shareMessage.cpp
)
