# Sources of the engine's graphics area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cFrameKeeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGraphics.cpp
)
target_link_libraries(engine PRIVATE JPEG::JPEG qm_mng)
