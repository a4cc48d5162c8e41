# The mission's display and dialogs on the recording device with scripted
# input.
qm_test(test_game_hud
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hudTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prizeBoxTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The towers bar on the recording device.
qm_test(test_game_towers_bar
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/towersBarTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Price buttons, tower slots and the mouse on the tower panel, on the
# recording device.
qm_test(test_game_tower_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/priceButtonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towerPanelPointerTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The in-mission offers on the recording device with scripted input.
qm_test(test_game_offers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/offersTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
