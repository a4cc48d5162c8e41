# The saved mission's reader.
qm_fuzz(fuzz_saved_game ${CMAKE_CURRENT_LIST_DIR}/savedGame.cpp)
target_link_libraries(fuzz_saved_game PRIVATE game)
