# Sources of the sdl backend (target_sources(platform PRIVATE ...)).
# Window, window events and input devices (shell).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events_keymap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp)
target_link_libraries(platform PRIVATE SDL2::SDL2)
# Cursor, clipboard and message boxes (core).
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/desktopSdl.cpp)
target_link_libraries(platform PRIVATE SDL2::SDL2)
