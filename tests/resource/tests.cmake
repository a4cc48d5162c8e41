# Tests of the resource area: qm_test(test_resource SOURCES ... LIBS engine).
