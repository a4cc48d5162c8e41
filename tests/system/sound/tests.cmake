# The game's named sounds on OpenAL Soft's null back end.
qm_test(test_system_sounds
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gameSoundTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/sound/soundFixtures.cpp
  LIBS game PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)
target_compile_definitions(test_system_sounds PRIVATE QM_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_system_sounds gamedata)
