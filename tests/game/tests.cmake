# Tests of gameplay: geometry helpers, paths, the tower upgrade tree, the game
# state, profile keys, configuration and tables.
qm_test(test_game
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/battleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bulletsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cameraTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dissolvingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/economyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyDrawTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyEffectsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enemyPartsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gameStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/geometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heroTowerPropertiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/perksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profileKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedLevelsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowerDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedTowersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shippedUnitsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersHierarchyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/towersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waveEnemiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldTest.cpp
  LIBS game)

# The game's named sounds on OpenAL Soft's null back end.
qm_test(test_game_sounds
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gameSoundTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../sound/soundFixtures.cpp
  LIBS game PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)
target_compile_definitions(test_game_sounds PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_sounds gamedata)
