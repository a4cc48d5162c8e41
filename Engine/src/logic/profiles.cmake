# The player profile store and the achievements system.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cProfileAchieventsDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cAchievementsSystem.cpp)
