# The game shell: the application object, the quad renderer and the render objects.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/appScreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cExitQuestion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPlaceholderScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxDeveloperMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAnimatedText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAppearEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBurn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFloatingText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cParticleEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxParticleHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxTextureRef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shellDrawing.cpp
)

# Fonts and the widget toolkit: bitmap fonts and their glyph tables, the
# widget base and manager, text widgets and the countdown.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cCountDown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxGlyphTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiTextUrgent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiEditBox.cpp)

# Buttons, check boxes and progress bars; images, frames, sliders and lists;
# dialogs, the message box and the shell's laid-out modal dialog.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/guiButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cProgressBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAnimatedProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiProgressButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiTiledImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiListItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAppDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiShared.cpp)

# Particles: the manager and emitters, the kit's device adapter, file reader
# and bitmap atlases, and masked drawing through the stencil.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cMatrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEmitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cExplodingManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDirectRenderHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxparticle_d3d8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPyroFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PyroBitmapsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PyroBitmapsFileLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sStencilMask.cpp)
