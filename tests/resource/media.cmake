# Binary media resources (fonts, meshes, animations, vertex shaders) and the
# tools that write them.
qm_test(test_media SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mediaFontTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaMeshTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaAnimationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaShaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaFontMakerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaVertexShaderTest.cpp
  LIBS engine mediawriter fontmaker_lib PNG::PNG)
qm_test(test_media_display SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mediaVertexShaderDisplayTest.cpp
  LIBS engine SDL2::SDL2 OpenGL::GL
  LABELS display)
