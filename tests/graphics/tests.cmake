# Tests of the graphics area.
qm_test(test_graphics
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/imageDecodersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphicsOwnerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frameKeeperTest.cpp
  LIBS engine PNG::PNG JPEG::JPEG)

# The OpenGL device on Mesa's software renderer (needs a display: xvfb-run).
qm_test(test_graphics_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/glDeviceTest.cpp
  LIBS engine PNG::PNG JPEG::JPEG SDL2::SDL2
  LABELS display)
