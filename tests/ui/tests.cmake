# Tests of the ui area: qm_test(test_ui SOURCES ... LIBS engine).
