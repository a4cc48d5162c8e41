# Sources of the engine's AudioSystem/OpenAL area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
