# Seasonal events and timed offers.
qm_test(test_events
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/starsDialogsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_events PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_events gamedata)
# The bonus and Christmas offers on a set clock, the New Year gifts and Santa's sleigh.
qm_test(test_winter
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/offersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feastTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_winter PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_winter gamedata)
