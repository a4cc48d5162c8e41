# The mission screen, its host, the saved mission and the entry markers.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cEntryPointMarkers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHeroSlotsLesson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionNotices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savedGame.cpp
)
