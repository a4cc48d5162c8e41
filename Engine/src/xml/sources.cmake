# Sources of the engine's xml area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
