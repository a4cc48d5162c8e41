# Towers, guns and projectiles, the upgrade tree and the shipped towers, down
# to towers of the shipped data defending a road.
qm_test(test_game_tower_kinds
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/battleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bulletsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowerDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersHierarchyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersTest.cpp
  LIBS game)

# The towers manager: placement, the tower panel's actions, selling and repair.
qm_test(test_game_towers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/towersManagerTest.cpp
  LIBS game)

# Price buttons, tower slots, the bars over towers and the mouse on the tower
# panel, on the recording device.
qm_test(test_game_tower_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/healthBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/priceButtonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towerPanelPointerTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
