qm_fuzz(fuzz_resource_log ${CMAKE_CURRENT_LIST_DIR}/resourceLog.cpp)
