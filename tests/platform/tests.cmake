# Tests of the platform layer: window events, key tables, the single running copy.
qm_test(test_platform
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/eventsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleInstanceTest.cpp
  LIBS engine SDL2::SDL2)

# Real X input through the window, and the real program: need a display.
find_library(QM_X11_LIBRARY X11 REQUIRED)
qm_test(test_platform_display
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/inputEndToEndTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xCloseRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/privateDisplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowFitTest.cpp
  LIBS engine SDL2::SDL2 ${QM_X11_LIBRARY} PNG::PNG JPEG::JPEG
  LABELS display
  SERIAL)
target_compile_definitions(test_platform_display PRIVATE QM_APP_PATH="$<TARGET_FILE:quillmarch>")
add_dependencies(test_platform_display quillmarch)
