# Tests of the net area.
qm_test(test_net_http
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/localHttpServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/httpTransportTest.cpp
  LIBS engine
  LABELS network)

qm_test(test_net_images
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/localHttpServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imageLoaderTest.cpp
  LIBS engine
  LABELS network)

qm_test(test_net_webtexture
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/localHttpServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/webTextureTest.cpp
  LIBS engine
  LABELS network)

qm_test(test_net_socket
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/storeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/addressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packetTest.cpp
  LIBS engine
  LABELS network)

qm_test(test_net_transport
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/localHttpServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socketPeer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sockTransitionTest.cpp
  LIBS engine
  LABELS network)
