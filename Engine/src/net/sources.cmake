# Sources of the engine's net area (target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)).
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/netAvailability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serverResponse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cCurlHttpTransport.cpp
)
target_link_libraries(engine PUBLIC qm_rapidjson PRIVATE CURL::libcurl)
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cNetAddrIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/iArch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSockSendPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSockRecvPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cSockTransition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cInAppPurchase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cDummyInAppPurchase.cpp
)
