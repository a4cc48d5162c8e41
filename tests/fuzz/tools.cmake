# The sound tool's recipe parser (text files of the art sources).
qm_fuzz(fuzz_tools_sound_recipe ${CMAKE_CURRENT_LIST_DIR}/toolsSoundRecipe.cpp)
target_link_libraries(fuzz_tools_sound_recipe PRIVATE soundmaker_lib)
