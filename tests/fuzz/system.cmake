# The game shell's readers of layout data: sprites and frame animations.
qm_fuzz(fuzz_render_objects ${CMAKE_CURRENT_LIST_DIR}/renderObjects.cpp)
target_link_libraries(fuzz_render_objects PRIVATE game)
