# The application object on the recording device: modes, loading, the pointer
# model and the back request.
qm_test(test_system_app
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/appTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
