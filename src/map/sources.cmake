# The map: world and mission selection and the Christmas greeting.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mapText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapLevels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWorldIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWorldSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionSelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cChristmasActionGreetingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSelectionManager.cpp)
