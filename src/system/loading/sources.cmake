# Loading: a screen's preloading, the loading bar and the restore after a
# device reset.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cResourceLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cResourceUpdater.cpp
)
