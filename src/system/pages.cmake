# Paging and scrolling helpers of the front end's screens, flying bonus
# stars, the star-shop check button and the pack tiles.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cSlidePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPageMarker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSlideControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBuyStarsButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPackButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPackCheckBox.cpp)
