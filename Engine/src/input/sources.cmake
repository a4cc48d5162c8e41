# Sources of the engine's input area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
