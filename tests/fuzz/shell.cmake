# Fuzz targets of the engine shell's platform layer.
qm_fuzz(fuzz_textInput ${CMAKE_CURRENT_LIST_DIR}/textInput.cpp)
target_link_libraries(fuzz_textInput PRIVATE SDL2::SDL2)
