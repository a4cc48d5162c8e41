# Sources of the engine's logic area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
