# The first-steps tutorials, their manager and the help page.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialHandDemo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialNewPacks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialShopButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialShopBuyUpgrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialSpeedupGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialTowerDeployment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialTowerLesson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialTowerRepair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialTowerUpgrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialTowersManagement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTutorialUnpauseGame.cpp
)
