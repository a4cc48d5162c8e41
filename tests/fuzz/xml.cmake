# Text and binary XML readers.
qm_fuzz(fuzz_xml ${CMAKE_CURRENT_LIST_DIR}/xml.cpp)
