# The player's game state and what it keeps: profile keys, the configuration,
# prices, perks, supplies and the hero-tower records.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGameConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHeroTowerProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPerks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPriceTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSuppliesControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moneyPerStarRate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profileKeys.cpp
)
