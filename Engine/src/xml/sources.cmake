# Sources of the engine's xml area: the resource base and XML documents.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cXML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cXMLParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cXMLWriter.cpp
)
target_link_libraries(engine PRIVATE EXPAT::EXPAT)
