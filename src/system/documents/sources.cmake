# Reading the game's XML: one-off layout documents and the game's table
# documents.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gameDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutDocuments.cpp
)
