# Checks the event log of the headless Colorful Garden run (scenario.txt): -DEVENTS=file
# Without the garden's pictures nothing can be hit, so the check is skipped.
if(NOT EXISTS "${EVENTS}")
  message(FATAL_ERROR "no event log ${EVENTS}: the scenario did not run")
endif()
file(READ "${EVENTS}" log)
if(log MATCHES "\"ev\":\"missing\",\"file\":\"(scene05/[^\"]*)\\.png\"")
  message("SKIP: the content pack has no ${CMAKE_MATCH_1}.png")
  return()
endif()

function(expect_count what pattern at_least text)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found count)
  if(count LESS at_least)
    message(FATAL_ERROR "${what}: ${count} times '${pattern}', expected at least ${at_least}")
  endif()
endfunction()

expect_count("the room opens" "\"ev\":\"scene\",\"name\":\"Scene05\"" 1 "${log}")

# The heap garden comes before the bee's first flight.
string(FIND "${log}" "sounds/scene05/bee_fly.mp3" potsStart)
if(potsStart LESS 0)
  message(FATAL_ERROR "the bee never flew: the pots were not reached")
endif()
string(SUBSTRING "${log}" 0 ${potsStart} garden)
foreach(colour blue green orange pink purple red white yellow)
  expect_count("two heap cycles name every colour" "\"ev\":\"effect\",\"file\":\"sounds/scene05/voice_${colour}\\.mp3\"" 1 "${garden}")
endforeach()
file(STRINGS "${EVENTS}" dumps REGEX "\"ev\":\"dump\"")
list(GET dumps 0 wormUp)
if(NOT wormUp MATCHES "\"file\":\"scene05/earthworm5.png\"")
  message(FATAL_ERROR "the earthworm did not come up after the fourth flower")
endif()

expect_count("the bee asks four questions and a fifth with the buds back" "sounds/scene05/bee_fly.mp3" 5 "${log}")
expect_count("the bee's questions are asked" "sounds/scene05/voice_question_1.mp3" 4 "${log}")

foreach(colour blue green orange pink purple red white yellow)
  expect_count("the field asks every colour" "sounds/scene05/voice_question_2_${colour}\\.mp3" 1 "${log}")
endforeach()
expect_count("each of the eight field answers is praised" "\"file\":\"scene04/correct_[1-5]\\.mp3\"" 8 "${log}")

if(NOT log MATCHES "\"ev\":\"scene\",\"name\":\"HomeScene\"")
  message(FATAL_ERROR "the back key did not lead home")
endif()
message(STATUS "the Colorful Garden played through")
