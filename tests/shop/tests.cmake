# The shop, the star shop and its dialogs on the shipped data (read into
# memory) and the recording device.
qm_test(test_shop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shopTest.cpp ${CMAKE_CURRENT_LIST_DIR}/suppliesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/purchaseTest.cpp ${CMAKE_CURRENT_LIST_DIR}/storeDialogsTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_shop PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_shop gamedata)

# The supplies page in the real shell: from a mission to the shop and back.
qm_test(test_shop_screen
  SOURCES ${PROJECT_SOURCE_DIR}/tests/menu/menuFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/suppliesScreenTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_shop_screen PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_shop_screen gamedata)
