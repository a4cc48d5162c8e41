# The application object: engine callbacks, screen modes and the screens
# table, the pointer model, texts and the game's singletons.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/appScreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cApp.cpp
)
