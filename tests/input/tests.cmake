# Tests of the input area.
qm_test(test_input
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/inputTest.cpp
  LIBS engine)
