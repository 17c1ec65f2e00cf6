# The leak check of whole visits: title, door carousel, every built room and back, fifty times
# over in the real program, comparing the engine's live counts after the first and last rounds.
add_test(NAME room_cycles_leave_nothing_behind
  COMMAND ${CMAKE_COMMAND}
    -DPLAYROOM=$<TARGET_FILE:playroom>
    -DDOOR_TABLE=${PROJECT_SOURCE_DIR}/scenes/DoorTable.h
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/room-cycles
    -DCYCLES=50
    -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckRoomCycles.cmake)
set_tests_properties(room_cycles_leave_nothing_behind PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/config/room-cycles"
  TIMEOUT 300 COST 40)
