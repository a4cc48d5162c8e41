# Tests of the resource area: qm_test(test_resource SOURCES ... LIBS engine).
qm_test(test_resource SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/resourceManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourceLogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textureAtlasTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stringManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shippedDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/realKindsTest.cpp
  LIBS engine)
