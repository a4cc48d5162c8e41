# The map's readers of texts and level files: number formats from the
# string table and the stars a level file gives.
qm_fuzz(fuzz_map_text ${CMAKE_CURRENT_LIST_DIR}/mapText.cpp)
target_link_libraries(fuzz_map_text PRIVATE game)
