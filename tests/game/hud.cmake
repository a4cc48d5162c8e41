# The saved mission and the mission's display and dialogs.
qm_test(test_game_hud
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/savedGameTest.cpp
  LIBS game)
