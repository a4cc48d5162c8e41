# The game played from its first start to a resumed battle by a script, with
# real X input (xdotool) on an X server of its own (Xvfb -displayfd), so that
# it runs beside the other display tests. It needs the game and its data.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME e2e_playthrough
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/playthrough.py $<TARGET_FILE:quillmarch>)
# 77: Xvfb or xdotool missing, reported as skipped (a CI run fails on that).
set_tests_properties(e2e_playthrough PROPERTIES LABELS display TIMEOUT 900 SKIP_RETURN_CODE 77)

# The command line: --help and the level editor's refusals of unknown
# worlds and missions (exit code 2).
add_test(NAME e2e_commandline
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/commandline.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_commandline PROPERTIES LABELS display TIMEOUT 600 SKIP_RETURN_CODE 77)

# The offline store: with --offline-store a new player buys a star package
# from the shop's balance without payment; without it nothing opens.
add_test(NAME e2e_offlinestore
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/offlinestore.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_offlinestore PROPERTIES LABELS display TIMEOUT 600 SKIP_RETURN_CODE 77)

# The feast worlds on a prepared player: the Halloween mission's evil and its
# paid easy way; the winter world's last prize box, the sleigh, a gift and
# the New Year view.
add_test(NAME e2e_holidays
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/holidays.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_holidays PROPERTIES LABELS display TIMEOUT 1500 SKIP_RETURN_CODE 77)

# The friends tournament against the score server the script starts on
# 127.0.0.1: log in, a run lost, one resume for stars, lost again, left,
# the score ranked.
add_test(NAME e2e_survival
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/survival.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_survival PROPERTIES LABELS display TIMEOUT 1800 SKIP_RETURN_CODE 77)

# The level editor from the command line: a cell turned, saved into the user
# folder, the shipped files untouched, F2 to play.
add_test(NAME e2e_editor
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/editor.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_editor PROPERTIES LABELS display TIMEOUT 600 SKIP_RETURN_CODE 77)
# The second world's second mission: the stars offer from the coin, the help
# from the in-game menu, a prize box clicked, a destroyed tower resurrected
# through the shop's supplies, and the player's file kept over a restart.
add_test(NAME e2e_secondworld
  COMMAND Python3::Interpreter -u ${CMAKE_CURRENT_LIST_DIR}/secondworld.py $<TARGET_FILE:quillmarch>)
set_tests_properties(e2e_secondworld PROPERTIES LABELS display TIMEOUT 900 SKIP_RETURN_CODE 77)
