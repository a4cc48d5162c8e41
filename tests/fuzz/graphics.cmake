qm_fuzz(fuzz_graphics_decoders ${CMAKE_CURRENT_LIST_DIR}/graphicsDecoders.cpp)
