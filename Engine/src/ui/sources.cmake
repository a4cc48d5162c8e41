# Sources of the engine's ui area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
