# The main menu, its dialogs, the players' dialogs and the achievements on
# the recording device with the game's data; the menu's parsers and rules;
# a player's mouse and keyboard on the screens the shell leads to.
qm_test(test_menu
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/menuFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menuRulesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menuDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/moregamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playerInputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stillFramesTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)
target_compile_definitions(test_menu PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_menu gamedata)
