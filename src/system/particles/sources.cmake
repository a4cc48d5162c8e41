# Particles: the manager and emitters, the kit's device adapter, file reader
# and bitmap atlases, and masked drawing through the stencil.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PyroBitmapsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PyroBitmapsFileLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDirectRenderHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEmitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cExplodingManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMatrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPyroFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxParticleHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gfxparticle_d3d8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sStencilMask.cpp
)
