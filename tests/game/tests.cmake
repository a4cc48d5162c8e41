# Tests of gameplay: geometry helpers, paths, the tower upgrade tree, the game
# state, profile keys, configuration and tables.
qm_test(test_game
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/economyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gameStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/geometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heroTowerPropertiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/perksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profileKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersHierarchyTest.cpp
  LIBS game)
