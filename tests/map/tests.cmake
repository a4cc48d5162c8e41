# The map: world and mission selection on the shipped data (read into memory,
# with a file or two replaced by a case), and the Christmas greeting.
qm_test(test_map
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/greetingTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_map PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_map gamedata)
