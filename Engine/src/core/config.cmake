# The constants and the settings (owned with the resource area, which includes this file).
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/configText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cConstants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingNumbers.cpp
)
