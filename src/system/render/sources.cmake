# The quad renderer and what draws through it: sprites, animations, fonts and
# glyph tables, layout nodes, fades, the glow, the developer overlay.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cGlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxDeveloperMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxGlyphTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxPixelCoverage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxTextureRef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shellDrawing.cpp
)
