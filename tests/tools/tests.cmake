# The authoring tools' own formats.
qm_test(test_tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundRecipeTest.cpp LIBS soundmaker_lib)

# The picture pipeline (Python, standard library only): packer layout,
# determinism and bad sources.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME art_pipeline
  COMMAND Python3::Interpreter -m unittest discover -s ${PROJECT_SOURCE_DIR}/tests/tools -p "test_*.py" -v)
set_tests_properties(art_pipeline PROPERTIES
  ENVIRONMENT "QM_ART_TOOLS=${PROJECT_SOURCE_DIR}/tools/art;QM_RSVG=${QM_RSVG_CONVERT}")

# The tournament's score server (Python, standard library only): the real
# process on 127.0.0.1 with its clock set by the test.
add_test(NAME score_server
  COMMAND Python3::Interpreter -m unittest discover -s ${PROJECT_SOURCE_DIR}/tests/tools/scoreserver -p "test_*.py" -v)
set_tests_properties(score_server PROPERTIES
  ENVIRONMENT "QM_SCORESERVER=${PROJECT_SOURCE_DIR}/tools/scoreserver/scoreserver.py")
