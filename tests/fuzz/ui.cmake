qm_fuzz(fuzz_ui_control_load ${CMAKE_CURRENT_LIST_DIR}/uiControlLoad.cpp)
