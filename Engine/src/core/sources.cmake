target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textUtils.cpp
)
# Value types, math, converters, platform helpers, reports, load profiler.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Vector2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vector3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DXColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Matrix3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Matrix4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mathUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/converters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platformHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cReportSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cLogReportDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiler.cpp
)
