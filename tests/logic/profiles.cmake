# The player profile store, its files and the achievements system.
qm_test(test_profiles
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/profilesTest.cpp
  LIBS engine)
