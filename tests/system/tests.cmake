# Tests of the system area: qm_test(test_system SOURCES ... LIBS engine).
