# Tests of the net area: qm_test(test_net SOURCES ... LIBS engine).
