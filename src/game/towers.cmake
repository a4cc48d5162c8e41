# The towers of a mission: the manager and the dragged tower, the tower panel
# and the bars, the price buttons and the towers bar.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cFloatedTower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHealthBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPriceButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerHeroSlotPublic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerSlot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cUpgradeButton.cpp
)
