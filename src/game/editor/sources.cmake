# The level editor over the mission screen: its modes and background helpers.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEditorMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cObjectsEditorMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPathEditorMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerEditorMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editorBackground.cpp
)
