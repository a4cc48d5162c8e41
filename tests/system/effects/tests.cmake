# Counting texts and floating texts over the test font.
qm_test(test_system_counting
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/countingTextTest.cpp
  LIBS game PNG::PNG JPEG::JPEG)

# Burn stages, screen backgrounds and appear effects over an in-memory
# particle catalogue.
qm_test(test_system_screen_effects
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/screenEffectsTest.cpp
  LIBS game particlesprites_lib)
