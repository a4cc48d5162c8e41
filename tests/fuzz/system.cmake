# The game shell's readers of layout data: sprites and frame animations.
qm_fuzz(fuzz_render_objects ${CMAKE_CURRENT_LIST_DIR}/renderObjects.cpp)
target_link_libraries(fuzz_render_objects PRIVATE game)

# Glyph files of the bitmap fonts, and text laid out with what they give.
qm_fuzz(fuzz_glyph_file ${CMAKE_CURRENT_LIST_DIR}/glyphFile.cpp)
target_link_libraries(fuzz_glyph_file PRIVATE game)
target_include_directories(fuzz_glyph_file PRIVATE ${PROJECT_SOURCE_DIR}/tests)
