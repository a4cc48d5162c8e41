# Our particle kit: effect file reader, simulation and quad queue.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/effectReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particleLibrary.cpp)
