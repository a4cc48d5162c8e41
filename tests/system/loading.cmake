# Preloading, the loading bar and the restore after a device reset, tool tips
# and notifications, on the recording device.
qm_test(test_system_loading
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/loadingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolTipTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notificationTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
