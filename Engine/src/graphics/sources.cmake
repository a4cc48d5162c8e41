# Sources of the engine's graphics area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
