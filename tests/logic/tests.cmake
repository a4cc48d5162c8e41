# Tests of the engine shell, the frame driver and the frame timer.
qm_test(test_logic
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/engineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameDriverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timerTest.cpp
  LIBS engine)
target_include_directories(test_logic PRIVATE ${PROJECT_SOURCE_DIR}/Engine/src/logic)

# The real engine start-up with every real service: needs a display and sound.
qm_test(test_engine_start
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineStartTest.cpp
  LIBS engine mediawriter PNG::PNG
  LABELS display sound)
