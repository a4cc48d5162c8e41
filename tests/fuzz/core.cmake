qm_fuzz(fuzz_converters ${CMAKE_CURRENT_LIST_DIR}/converters.cpp)
