# The game's data folder in the build tree, <build>/data: the hand-written
# files of data/ (each top-level entry linked) beside what the build makes
# from our own sources (pictures from art/*.svg, fonts from DejaVu, sounds
# from art/sounds and art/music recipes). The executable finds it as "data/"
# beside itself; tests find it through QM_BUILD_DATA_DIR. Each output is a
# custom command with its sources as dependencies, so a build with nothing
# changed does no data work.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QM_RSVG_CONVERT rsvg-convert REQUIRED)

set(QM_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${QM_DATA_DIR})
set(QM_GENERATED_DATA gfx fonts sounds music atlases.xml textures.xml)
# Folders of data/ that the build adds files to. Nothing is ever written into
# the checkout (it may be read-only, or shared by several builds), so these
# are folders of the build's own with each hand-written file linked.
set(QM_MIXED_DATA particles)
set(QM_GENERATED_DATA_FILES particles/particles.atlas)

# Links in `dir` whose source entry in `source` went away.
function(qm_remove_stale_links dir source)
  file(GLOB _links RELATIVE ${dir} ${dir}/*)
  foreach(_link IN LISTS _links)
    if(IS_SYMLINK ${dir}/${_link} AND NOT EXISTS ${source}/${_link})
      file(REMOVE ${dir}/${_link})
    endif()
  endforeach()
endfunction()

file(GLOB _qm_entries CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/data/*)
foreach(_entry IN LISTS _qm_entries)
  if(_entry IN_LIST QM_GENERATED_DATA)
    message(FATAL_ERROR "data/${_entry}: this name is made by the build; move the file elsewhere")
  endif()
  set(_source ${PROJECT_SOURCE_DIR}/data/${_entry})
  set(_linked ${QM_DATA_DIR}/${_entry})
  if(NOT _entry IN_LIST QM_MIXED_DATA)
    file(CREATE_LINK ${_source} ${_linked} SYMBOLIC)
    continue()
  endif()
  if(IS_SYMLINK ${_linked})
    file(REMOVE ${_linked}) # the whole folder was linked by an older build
  endif()
  file(MAKE_DIRECTORY ${_linked})
  file(GLOB _children CONFIGURE_DEPENDS RELATIVE ${_source} ${_source}/*)
  foreach(_child IN LISTS _children)
    # An older build wrote its output into the checkout: the build's own wins.
    if(NOT "${_entry}/${_child}" IN_LIST QM_GENERATED_DATA_FILES)
      file(CREATE_LINK ${_source}/${_child} ${_linked}/${_child} SYMBOLIC)
    endif()
  endforeach()
  qm_remove_stale_links(${_linked} ${_source})
endforeach()
qm_remove_stale_links(${QM_DATA_DIR} ${PROJECT_SOURCE_DIR}/data)

set(QM_DATA_OUTPUTS)

# Particle sprites, drawn by our tool into the particle effects' atlas.
set(_atlas ${QM_DATA_DIR}/particles/particles.atlas)
add_custom_command(OUTPUT ${_atlas}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_DATA_DIR}/particles
  COMMAND particlesprites ${_atlas}
  DEPENDS particlesprites
  COMMENT "Drawing the particle atlas" VERBATIM)
list(APPEND QM_DATA_OUTPUTS ${_atlas})

# Fonts: name, DejaVu file, pixel size. Layouts name fonts/<name>.fnt with
# the texture fonts/<name>.png.
set(QM_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(QM_FONTS
  main   DejaVuSans.ttf                  16
  title  DejaVuSerif-Bold.ttf            28
  button DejaVuSansCondensed-Bold.ttf    20
  small  DejaVuSansCondensed-Bold.ttf    14)
set(QM_FONT_ALIASES)
while(QM_FONTS)
  list(POP_FRONT QM_FONTS _name _file _size)
  set(_base ${QM_DATA_DIR}/fonts/${_name})
  add_custom_command(OUTPUT ${_base}.fnt ${_base}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_DATA_DIR}/fonts
    COMMAND fontmaker ${QM_FONT_DIR}/${_file} ${_size} ${_base} --latin
    DEPENDS fontmaker ${QM_FONT_DIR}/${_file}
    COMMENT "Font ${_name}: ${_file} at ${_size} px" VERBATIM)
  list(APPEND QM_DATA_OUTPUTS ${_base}.fnt ${_base}.png)
  list(APPEND QM_FONT_ALIASES --alias fonts/${_name}=fonts/${_name}.png:fonts/${_name}.fnt)
endwhile()

# Pictures: every SVG under art/ (see docs/art.md for the folders).
file(GLOB_RECURSE QM_ART_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/*.svg)
file(GLOB QM_ART_TOOL CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/*.py)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/art.stamp
  BYPRODUCTS ${QM_DATA_DIR}/atlases.xml ${QM_DATA_DIR}/textures.xml ${CMAKE_BINARY_DIR}/contact_sheet.png
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/art/artbuild.py
    --src ${PROJECT_SOURCE_DIR}/art --out ${QM_DATA_DIR} --work ${CMAKE_BINARY_DIR}/art-work
    --sheet ${CMAKE_BINARY_DIR}/contact_sheet.png --stamp ${CMAKE_BINARY_DIR}/art.stamp
    --rsvg ${QM_RSVG_CONVERT} ${QM_FONT_ALIASES}
  DEPENDS ${QM_ART_SOURCES} ${QM_ART_TOOL} ${PROJECT_SOURCE_DIR}/tools/gamedata.cmake
  COMMENT "Rendering and packing pictures; contact sheet in ${CMAKE_BINARY_DIR}/contact_sheet.png" VERBATIM)
list(APPEND QM_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/art.stamp)

# The offline friends' portraits as the score server serves them to the game
# (scoreserver.py --avatars <build>/avatars), twice the size they are shown.
file(GLOB QM_AVATAR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/social/avatar_[0-9]*.svg)
foreach(_svg IN LISTS QM_AVATAR_SOURCES)
  get_filename_component(_name ${_svg} NAME_WE)
  set(_out ${CMAKE_BINARY_DIR}/avatars/${_name}.png)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/avatars
    COMMAND ${QM_RSVG_CONVERT} -w 96 -h 96 ${_svg} -o ${_out}
    DEPENDS ${_svg} VERBATIM)
  list(APPEND QM_DATA_OUTPUTS ${_out})
endforeach()

# Sounds and music: art/sounds/<name>.recipe -> sounds/<name>.ogg,
# art/music/<name>.recipe -> music/<name>.ogg.
foreach(_kind sounds music)
  file(GLOB _recipes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/${_kind}/*.recipe)
  foreach(_recipe IN LISTS _recipes)
    get_filename_component(_name ${_recipe} NAME_WE)
    set(_out ${QM_DATA_DIR}/${_kind}/${_name}.ogg)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_DATA_DIR}/${_kind}
      COMMAND soundmaker ${_recipe} ${_out}
      DEPENDS soundmaker ${_recipe}
      COMMENT "Sound ${_kind}/${_name}.ogg" VERBATIM)
    list(APPEND QM_DATA_OUTPUTS ${_out})
  endforeach()
endforeach()

add_custom_target(gamedata ALL DEPENDS ${QM_DATA_OUTPUTS})
if(TARGET quillmarch)
  add_dependencies(quillmarch gamedata)
endif()
