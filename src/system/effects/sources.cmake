# Screen effects: counting and floating texts, appear effects, animated
# backgrounds and burn stages.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAnimatedText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAppearEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBurn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFloatingText.cpp
)
