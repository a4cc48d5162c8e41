qm_test(test_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/textUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singletonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/valueTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mathUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/convertersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signalsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportSystemTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platformHelpersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profilerTest.cpp
  LIBS engine)
