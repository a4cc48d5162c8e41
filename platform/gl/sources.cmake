# Sources of the gl backend (target_sources(platform PRIVATE ...)).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/renderDeviceCommon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glRenderDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordingDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphicsDisplay.cpp
)
target_link_libraries(platform PRIVATE SDL2::SDL2 OpenGL::GL)
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vertexShaderArb.cpp ${CMAKE_CURRENT_LIST_DIR}/vertexShaderGl.cpp)
