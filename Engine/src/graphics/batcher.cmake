# The engine's own quad batcher, debug overlay and its bitmap font.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cQuadBatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDebugOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debugFont.cpp
)
