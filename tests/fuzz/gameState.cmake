# The game state's reading of profile values and hero-tower records.
qm_fuzz(fuzz_game_state ${CMAKE_CURRENT_LIST_DIR}/gameState.cpp)
target_link_libraries(fuzz_game_state PRIVATE game)
