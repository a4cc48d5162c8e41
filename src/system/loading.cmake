# Preloading and the loading bar, the restore after a device reset, tool tips
# and notifications.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cResourceLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cResourceUpdater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cRadialProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cToolTipBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cToolTip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNotificationBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNotification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTextNotificationControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPrizeBoxAdditionalContol.cpp)
