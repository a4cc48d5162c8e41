# The game state, profile keys, perks, hero-tower records, prices and supplies,
# and the shipped configuration and economy files through the real readers.
qm_test(test_game_state
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/economyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gameStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heroTowerPropertiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/perksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playerFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profileKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedDataTest.cpp
  LIBS game)
