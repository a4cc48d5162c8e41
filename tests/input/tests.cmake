# Tests of the input area: qm_test(test_input SOURCES ... LIBS engine).
