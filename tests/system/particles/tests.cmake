# Particles: the kit's adapter and atlases, the manager and its emitters.
qm_test(test_system_particles
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/particleAdapterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particleManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/particleDataTest.cpp
  LIBS game particlesprites_lib)

# Masked particles and clip rectangles on the OpenGL device (needs a display).
qm_test(test_system_particles_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/particleMaskGlTest.cpp
  LIBS game SDL2::SDL2
  LABELS display)
