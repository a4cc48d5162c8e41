# Fuzz targets of the particles: the bitmap atlas reader and the effect file reader.
qm_fuzz(fuzz_particle_atlas ${CMAKE_CURRENT_LIST_DIR}/particleAtlas.cpp)
target_link_libraries(fuzz_particle_atlas PRIVATE game)
qm_fuzz(fuzz_particle_effect ${CMAKE_CURRENT_LIST_DIR}/particleEffect.cpp)
target_link_libraries(fuzz_particle_effect PRIVATE game)
