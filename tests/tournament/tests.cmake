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

# The tournament's screens and dialogs over the shipped data: friend rows,
# the tracker, the news queue and dialogs, the survival selector and the
# survival-over dialog.
qm_test(test_survival
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/survivalTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_survival PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_survival gamedata)

# The tournament end to end on the real shell against the score server we
# ship, run as its own process.
qm_test(test_survival_shell
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scoreServerProcess.cpp
    ${PROJECT_SOURCE_DIR}/tests/menu/menuFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/survivalShellTest.cpp
  LIBS game PNG::PNG JPEG::JPEG
  LABELS network)
target_compile_definitions(test_survival_shell PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_survival_shell gamedata)
