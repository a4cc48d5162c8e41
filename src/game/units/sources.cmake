# The enemy: units and their parts, guns, troop carriers, aircraft and smoke,
# the enemy manager with targeting, the waves' host and the wrecks left behind.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAircraft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAnimParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCannon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDissolvingManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyWaveHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSmoke.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTroopCarrier.cpp
)
