# The widget toolkit: the widget manager, buttons, check boxes, texts, images,
# sliders, lists, progress bars, paging, dialogs and the message box,
# announcements and tool tips, and the front end's shared buttons and tiles.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAddStarsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAnimatedProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAppDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBuyStarsButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCountDown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cExitQuestion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cFacebookButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGlowButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cGlowCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMailButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNotification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNotificationBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPackButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPackCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPageMarker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cParticleEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPrizeBoxAdditionalContol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cProgressBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cRadialProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSlideControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSlidePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTextNotificationControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cToolTip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cToolTipBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiEditBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiListItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiProgressButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiShared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiTextUrgent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guiTiledImage.cpp
)
