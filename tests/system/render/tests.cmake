# The quad renderer, sprites, animations and fades on the recording device.
qm_test(test_system_render
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rendererTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shadedPixelsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Bitmap fonts and their glyph tables on the recording device.
qm_test(test_system_fonts
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fontTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Text drawn on the OpenGL device and read back (needs a display).
qm_test(test_system_fonts_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fontGlTest.cpp
  LIBS game SDL2::SDL2 PNG::PNG JPEG::JPEG
  LABELS display)

# The quad renderer on the OpenGL device, read back in pixels (needs a
# display: xvfb-run).
qm_test(test_system_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rendererGlTest.cpp
  LIBS game SDL2::SDL2
  LABELS display)
