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

# The bars over units and towers on the recording device.
qm_test(test_game_health_bars
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/healthBarTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
