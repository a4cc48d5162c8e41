# Gameplay: list(APPEND QM_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/...)
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cDissolvingManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEntryPointMarkers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPanZoom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameSoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGameState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHeroTowerProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPerks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPriceTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSuppliesControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profileKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBulletBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBulletFireball.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBulletsManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGunAnimated.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moneyPerStarRate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sDampedOscillator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyWaveHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSurvivalWaveGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levelFile.cpp
)

# Enemies: units and their parts, the enemy manager and targeting.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAircraft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAnimParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCannon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEnemyManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSmoke.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTroopCarrier.cpp
)
