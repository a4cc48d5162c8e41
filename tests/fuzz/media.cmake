qm_fuzz(fuzz_media_font ${CMAKE_CURRENT_LIST_DIR}/mediaFont.cpp)
qm_fuzz(fuzz_media_mesh ${CMAKE_CURRENT_LIST_DIR}/mediaMesh.cpp)
qm_fuzz(fuzz_media_animation ${CMAKE_CURRENT_LIST_DIR}/mediaAnimation.cpp)
qm_fuzz(fuzz_media_vertex_shader ${CMAKE_CURRENT_LIST_DIR}/mediaVertexShader.cpp)
