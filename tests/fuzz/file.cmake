qm_fuzz(fuzz_files ${CMAKE_CURRENT_LIST_DIR}/files.cpp)
target_include_directories(fuzz_files PRIVATE ${PROJECT_SOURCE_DIR}/Engine/src/file)
