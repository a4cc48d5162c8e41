# Seasonal events and timed offers: the Halloween evils with their amenities
# and nasties, the bonus and Christmas offers, the New Year rescue and Santa.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAmenitiesManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAmenity1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAmenity2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAmenity3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAmenityBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cEvilView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cHalloween2013ComplexitySelector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNastiesManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNasty1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNasty2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNasty3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNastyBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/halloweenEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/halloweenParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cReminder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusActionBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cBonusAction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cChristmasAction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNewYearRescueView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSantaClausEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMissionOffers.cpp
)
