# The friends tournament: the score client and the manager, against the score
# server we ship (run as its own process) and small local servers.
qm_test(test_tournament
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scoreServerProcess.cpp
    ${PROJECT_SOURCE_DIR}/tests/net/localHttpServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/serverScoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tournamentTest.cpp
  LIBS game
  LABELS network)
