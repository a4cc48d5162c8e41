# The social library: the component over its offline back end with a
# recording delegate, and the share links with a recording opener.
qm_test(test_social
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/socialComponentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socialLinksTest.cpp
  LIBS social)
