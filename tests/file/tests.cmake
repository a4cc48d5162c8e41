# Tests of the file area: qm_test(test_file SOURCES ... LIBS engine).
