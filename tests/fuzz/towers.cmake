# The towers manager's share of a saved mission.
qm_fuzz(fuzz_towers_saved ${CMAKE_CURRENT_LIST_DIR}/towersSaved.cpp)
target_link_libraries(fuzz_towers_saved PRIVATE game)
