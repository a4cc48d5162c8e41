# Tests of the logic area: qm_test(test_logic SOURCES ... LIBS engine).
