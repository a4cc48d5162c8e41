# Tests of the xml area: the resource base and XML documents.
qm_test(test_xml
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/resourceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlNodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlDirectivesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlBinaryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlFilesTest.cpp
  LIBS engine PkgConfig::MINIZIP)
