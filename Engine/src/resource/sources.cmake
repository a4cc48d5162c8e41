# Sources of the engine's resource area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
