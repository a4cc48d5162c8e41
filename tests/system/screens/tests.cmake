# The splash, options and comics screens on the recording device.
qm_test(test_system_screens
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/splashTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/optionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/comicsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The same screens over the game's shipped data in the build tree.
qm_test(test_system_screens_data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shippedScreensTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_system_screens_data PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_system_screens_data gamedata)
