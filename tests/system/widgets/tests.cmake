# The widget toolkit driven through the shell's pointer model with scripted
# input.
qm_test(test_system_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/widgetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkitTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Tool tips and announcements on the recording device.
qm_test(test_system_notices
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/toolTipTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notificationTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Paging by drag, page dots and scrolling lists; bonus stars, the star-shop
# button and pack tiles, driven through the shell's pointer model.
qm_test(test_system_pages
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pagesTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# The glow and the buttons built on it, the mail button and the social button.
qm_test(test_system_screen_widgets
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/screenWidgetsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
