# The settings file reader and writer.
qm_fuzz(fuzz_settings ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
target_include_directories(fuzz_settings PRIVATE ${PROJECT_SOURCE_DIR}/tests)
