# Sources of the engine's sound area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
