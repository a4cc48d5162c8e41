# Sources of the engine's file area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
