# Sources of the engine's AudioSystem/OpenAL area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audioDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAudioBufferAL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAudioDeviceAL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAudioSourceAL.cpp
)
target_link_libraries(engine PRIVATE OpenAL::OpenAL)
