# Tests of the sound area: qm_test(test_sound SOURCES ... LIBS engine).
