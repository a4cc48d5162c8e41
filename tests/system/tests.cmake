# Tests of the game shell: the application object on the recording device,
# the quad renderer, render objects, animations and fades.
qm_test(test_system
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/appTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rendererTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animationTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Bitmap fonts, the widget toolkit and the countdown on the recording device.
qm_test(test_system_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fontTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkitTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/countingTextTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Text drawn on the OpenGL device and read back (needs a display).
qm_test(test_system_fonts_gl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fontGlTest.cpp
  LIBS game SDL2::SDL2 PNG::PNG JPEG::JPEG
  LABELS display)

# The quad renderer on the OpenGL device, read back in pixels (needs a
# display: xvfb-run).
qm_test(test_system_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rendererGlTest.cpp
  LIBS game SDL2::SDL2
  LABELS display)

# Particles: the kit's adapter and atlases, the manager and its emitters.
qm_test(test_system_particles
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/particleAdapterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particleManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particleDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenEffectsTest.cpp
  LIBS game particlesprites_lib)

# Masked particles and clip rectangles on the OpenGL device (needs a display).
qm_test(test_system_particles_gl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/particleMaskGlTest.cpp
  LIBS game SDL2::SDL2
  LABELS display)
