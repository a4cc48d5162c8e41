# The saved mission, and the mission's display and dialogs on the recording
# device with scripted input.
qm_test(test_game_hud
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/savedGameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hudTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
