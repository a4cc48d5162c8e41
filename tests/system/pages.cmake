# Paging by drag, page dots and scrolling lists; bonus stars, the star-shop
# button and pack tiles, driven through the shell's pointer model.
qm_test(test_system_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pagesTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
