# Tests of the graphics area: qm_test(test_graphics SOURCES ... LIBS engine).
