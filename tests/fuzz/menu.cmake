# The main menu's server messages and gift strings.
qm_fuzz(fuzz_menu_messages ${CMAKE_CURRENT_LIST_DIR}/menuMessages.cpp)
target_link_libraries(fuzz_menu_messages PRIVATE game)
