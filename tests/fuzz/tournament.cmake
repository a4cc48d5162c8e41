# The friends tournament's reading of the score server's replies.
qm_fuzz(fuzz_tournament_reply ${CMAKE_CURRENT_LIST_DIR}/tournamentReply.cpp)
target_link_libraries(fuzz_tournament_reply PRIVATE game)
