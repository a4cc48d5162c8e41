# Sources of the engine's input area.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyNames.cpp)
