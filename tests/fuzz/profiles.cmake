# The player profile readers and writers.
qm_fuzz(fuzz_profiles ${CMAKE_CURRENT_LIST_DIR}/profiles.cpp)
