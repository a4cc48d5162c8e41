# Seasonal events and timed offers: the Halloween evils with their amenities
# and nasties, the bonus and Christmas offers, the New Year rescue and Santa.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cBonusActionBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusAction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cChristmasAction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNewYearRescueView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSantaClausEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionOffers.cpp
)
