# Reads the event log of the scenario run (scenario.txt): every season came twice, with its
# music, and every object of every season answered its taps in both years; then the room went
# home. Without the room's pictures nothing can be hit, so the check is skipped.
file(READ ${EVENTS} events)
if(events MATCHES "\"ev\":\"missing\",\"file\":\"(scene07/[^\"]*)\\.png\"")
  message("SKIP: the content pack has no ${CMAKE_MATCH_1}.png")
  return()
endif()

function(expect_count what pattern at_least)
  string(REGEX MATCHALL "${pattern}" found "${events}")
  list(LENGTH found count)
  if(count LESS at_least)
    message(FATAL_ERROR "${what}: ${count} times, expected at least ${at_least}")
  endif()
endfunction()

foreach(season spring summer fall winter)
  expect_count("the ${season} music" "\"ev\":\"music\",\"op\":\"play\",\"file\":\"sounds/scene07/bgm_${season}\\.mp3\"" 2)
endforeach()
# Each tap reaction's own sound, heard in both years (some also play on arrival).
foreach(reaction 1_sprout:12 1_frog:4 1_rain:4 2_seagull:4 2_sun:4 2_crab:2 2_kid_water:4 2_coconut_fall:2
                 3_acorn:2 3_pumpkin:6 3_tree_fall:4 4_merrychristmas:2 4_snowman:2 4_tree:6)
  string(REPLACE ":" ";" parts ${reaction})
  list(GET parts 0 sound)
  list(GET parts 1 times)
  expect_count("${sound}" "\"ev\":\"effect\",\"file\":\"sounds/scene07/${sound}\\.mp3\"" ${times})
endforeach()
if(NOT events MATCHES "\"ev\":\"scene\",\"name\":\"HomeScene\"")
  message(FATAL_ERROR "the back-to-home button did not lead home")
endif()
message(STATUS "two years in the Four Seasons room played through")
