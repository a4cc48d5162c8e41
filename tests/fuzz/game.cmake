# Gameplay readers of the game's data files.
qm_fuzz(fuzz_towers_hierarchy ${CMAKE_CURRENT_LIST_DIR}/towersHierarchy.cpp)
target_link_libraries(fuzz_towers_hierarchy PRIVATE game)
qm_fuzz(fuzz_towers ${CMAKE_CURRENT_LIST_DIR}/towers.cpp)
target_link_libraries(fuzz_towers PRIVATE game)
