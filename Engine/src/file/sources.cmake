# Sources of the engine's file area.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cRealFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCryptFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cZipFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packFinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileSizeLimits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constantsReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFileManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binaryStrings.cpp
)
target_link_libraries(engine PRIVATE PkgConfig::MINIZIP)
