# Sources of the engine's net area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
