qm_test(test_file
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fileStreamTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/binaryStringsTest.cpp
  LIBS engine PkgConfig::MINIZIP)
target_include_directories(test_file PRIVATE ${PROJECT_SOURCE_DIR}/Engine/src/file)
