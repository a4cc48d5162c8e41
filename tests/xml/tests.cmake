# Tests of the xml area: qm_test(test_xml SOURCES ... LIBS engine).
