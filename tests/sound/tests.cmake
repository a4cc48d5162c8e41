# Tests of the sound area. OpenAL Soft runs headless: its null back end for
# behaviour, its wave-file back end to prove that sound reaches the output.
qm_test(test_sound_data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/soundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundDataTest.cpp
  LIBS engine PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)

qm_test(test_sound_openal
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audioDeviceALTest.cpp
  LIBS engine OpenAL::OpenAL
  LABELS sound)

qm_test(test_sound_manager
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/soundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundManagerTest.cpp
  LIBS engine PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)

qm_test(test_sound_manager_openal
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundManagerOpenALTest.cpp
  LIBS engine OpenAL::OpenAL PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)

# Each of these needs OpenAL Soft configured its own way from the start, so
# each is an executable of its own.
qm_test(test_sound_nodevice
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/noDeviceTest.cpp
  LIBS engine
  LABELS sound)

qm_test(test_sound_output
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/soundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundOutputTest.cpp
  LIBS engine PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)

qm_test(test_sound_resource
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/soundResourceTest.cpp
  LIBS engine OpenAL::OpenAL PkgConfig::VORBISENC PkgConfig::VORBIS
  LABELS sound)
