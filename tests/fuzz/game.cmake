# Gameplay readers of the game's data files.
qm_fuzz(fuzz_towers_hierarchy ${CMAKE_CURRENT_LIST_DIR}/towersHierarchy.cpp)
target_link_libraries(fuzz_towers_hierarchy PRIVATE game)
qm_fuzz(fuzz_towers ${CMAKE_CURRENT_LIST_DIR}/towers.cpp)
target_link_libraries(fuzz_towers PRIVATE game)
# A level file as the world loads it, every mission checked, loaded and played.
qm_fuzz(fuzz_level_file ${CMAKE_CURRENT_LIST_DIR}/levelFile.cpp)
target_link_libraries(fuzz_level_file PRIVATE game)
target_include_directories(fuzz_level_file PRIVATE ${PROJECT_SOURCE_DIR}/tests)
