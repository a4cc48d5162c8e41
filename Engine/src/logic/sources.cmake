# Sources of the engine's logic area: the engine shell, the frame driver and the frame timer.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEngineServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTimer.cpp)
