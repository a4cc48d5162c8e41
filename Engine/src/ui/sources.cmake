# Sources of the engine's ui area: the view tree, its ordering lists, the
# deferred deletion, control states, controls and mesh controls.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/viewLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cScavenger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMeshControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controlDrawer.cpp
)
