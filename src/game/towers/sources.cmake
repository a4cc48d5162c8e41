# Towers: guns, projectiles, the upgrade tree, the towers manager, the bars
# over units and towers, and the dragged tower.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cBulletBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBulletFireball.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBulletsManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFloatedTower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGunAnimated.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHealthBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowerHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTowersManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sDampedOscillator.cpp
)
