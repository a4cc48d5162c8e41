# Tests of gameplay: geometry helpers, paths, the tower upgrade tree.
qm_test(test_game
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/geometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersHierarchyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowersTest.cpp
  LIBS game)
