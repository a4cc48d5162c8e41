# Sources of the engine's sound area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cMemoryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sSoundData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/musicDefault.cpp
)
target_link_libraries(engine PRIVATE PkgConfig::VORBIS)
