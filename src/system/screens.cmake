# The splash, options and comics screens and their widgets: glow buttons,
# the mail button and the social button.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGlowButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGlowCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMailButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFacebookButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSplash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cOptionsScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cComics.cpp)
