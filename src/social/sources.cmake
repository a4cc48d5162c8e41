# The social-network library, built apart from the game and linked by it:
# the component and its offline back end, and the share links. It rests on
# the engine alone.
set(QM_SOCIAL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cFacebookComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFacebookComponentImpl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFacebookComponentImpl_Dummy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socialLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/urlText.cpp)
