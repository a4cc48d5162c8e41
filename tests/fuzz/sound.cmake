qm_fuzz(fuzz_sound ${CMAKE_CURRENT_LIST_DIR}/sound.cpp)
