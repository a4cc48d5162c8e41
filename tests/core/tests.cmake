qm_test(test_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/textUtilsTest.cpp
  LIBS engine)
