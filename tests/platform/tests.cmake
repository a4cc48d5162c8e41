# Tests of the platform area: qm_test(test_platform SOURCES ... LIBS engine).
