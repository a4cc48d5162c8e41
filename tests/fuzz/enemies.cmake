# The units file reader and the units it makes.
qm_fuzz(fuzz_enemy_units ${CMAKE_CURRENT_LIST_DIR}/enemyUnits.cpp)
target_link_libraries(fuzz_enemy_units PRIVATE game)
