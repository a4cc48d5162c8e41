# Sources of the posix backend (target_sources(platform PRIVATE ...)).
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/network.cpp)
# Single running copy per user (shell).
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/singleInstance.cpp)
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/socket.cpp)
# Clock and desktop services (core).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clockPosix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktopPosix.cpp)
