# Seasonal events and timed offers.
qm_test(test_events
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/halloweenTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/starsDialogsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_events PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_events gamedata)
