# Fuzz targets of the net area.
qm_fuzz(fuzz_netPacket ${CMAKE_CURRENT_LIST_DIR}/netPacket.cpp)
qm_fuzz(fuzz_netReply ${CMAKE_CURRENT_LIST_DIR}/netReply.cpp)
