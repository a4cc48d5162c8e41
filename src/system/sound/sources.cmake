# The game's named sounds and their play rules.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGameSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameSoundManager.cpp
)
