# The shop: stars buy tower sublevels and supplies.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/guiImageBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerStars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerLevelButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPageTowerSub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSuppliesButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sSupplyItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPageSuppliesSub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPageTower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cShop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cShopScreen.cpp)
