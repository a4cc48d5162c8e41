# Preloading, the loading bar and the restore after a device reset, on the
# recording device.
qm_test(test_system_loading
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/loadingTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The loading bar, hint and announcement layouts of the game's own data.
qm_test(test_system_loading_data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/loadingDataTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_system_loading_data PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_system_loading_data gamedata)

# A real reset of the OpenGL device restored behind the bar (needs a display).
qm_test(test_system_loading_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/loadingGlTest.cpp
  LIBS game SDL2::SDL2 PNG::PNG JPEG::JPEG
  LABELS display)
