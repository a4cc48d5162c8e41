# The towers of a mission: the manager, placement, the tower panel, the bars,
# the price buttons and the towers bar.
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

# The towers bar on the recording device.
qm_test(test_game_towers_bar
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/towersBarTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
