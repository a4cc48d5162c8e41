# The front end's menu: the main menu, its dialogs, the profile screens, the
# achievements screen, the more-games screen and the Twitter button.
list(APPEND QM_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cAchievement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAchievements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAwards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCreateProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCredits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMainMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cMoregames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cProfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cPromoComics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cTwitterButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menuLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menuText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performanceProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profileNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serverMessages.cpp)
