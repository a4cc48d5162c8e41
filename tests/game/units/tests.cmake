# Enemy units and their parts, the enemy manager, waves sending real units, the
# wrecks and tracks left behind, and the shipped units.
qm_test(test_game_units
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dissolvingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyDrawTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyEffectsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyPartsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedUnitsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waveEnemiesTest.cpp
  LIBS game)
