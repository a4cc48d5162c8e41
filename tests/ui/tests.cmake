# Tests of the ui area: the view tree, controls and their states, and the
# engine's own quad batcher.
qm_test(test_ui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/viewTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlTest.cpp
  LIBS engine)

qm_test(test_ui_batcher
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/batcherTest.cpp
  LIBS engine)

# The batcher on the OpenGL device (needs a display: xvfb-run).
qm_test(test_ui_gl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/batcherGlTest.cpp
  LIBS engine SDL2::SDL2
  LABELS display)
