# The shell's own screens: splash, options, comics and the stand-in.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cComics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cOptionsScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPlaceholderScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSplash.cpp
)
