# The particle kit on its own.
qm_test(test_particle_kit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/particleKitTest.cpp
  LIBS platform)
