# The game shell: the application object, the quad renderer and the render objects.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/appScreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cExitQuestion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPlaceholderScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/developerFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxDeveloperMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxTextureRef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shellDrawing.cpp
)
