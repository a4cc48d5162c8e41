# The shop: stars buy tower sublevels and supplies; the star shop and its
# dialogs buy stars through the store.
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
  ${CMAKE_CURRENT_LIST_DIR}/cShopScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTransactionDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTransactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPurchaseDispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSelectPaymentMethod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/promocodeCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPromocode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFreeStars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBuyStars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBeginersDialog.cpp)
