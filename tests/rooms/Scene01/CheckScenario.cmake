# Checks the event log of the headless Counting Birds day (scenario.txt): -DEVENTS=file
if(NOT EXISTS "${EVENTS}")
  message(FATAL_ERROR "no event log ${EVENTS}: the scenario did not run")
endif()
file(READ "${EVENTS}" log)

function(expect_count what pattern at_least)
  string(REGEX MATCHALL "${pattern}" found "${log}")
  list(LENGTH found count)
  if(count LESS at_least)
    message(FATAL_ERROR "${what}: ${count} times '${pattern}' in ${EVENTS}, expected at least ${at_least}")
  endif()
endfunction()

expect_count("the room opens" "\"ev\":\"scene\",\"name\":\"Scene01\"" 1)
expect_count("the morning says its numbers up to 10" "\"ev\":\"effect\",\"file\":\"sounds/scene01/voice_10.mp3\"" 2)
expect_count("the afternoon asks how many" "\"file\":\"sounds/scene01/voice_question_2.mp3\"" 1)
expect_count("the evening asks for a card" "\"file\":\"sounds/scene01/voice_question_3.mp3\"" 1)
expect_count("the afternoon and the evening end in praise"
  "\"file\":\"sounds/scene01/voice_(great|fantastic|excellent|super).mp3\"" 2)

# The first dump is taken just after the tenth bird was counted.
file(STRINGS "${EVENTS}" dumps REGEX "\"ev\":\"dump\"")
list(GET dumps 0 celebration)
string(REGEX MATCHALL "\"file\":\"scene01/color_paper.png\"" paper "${celebration}")
list(LENGTH paper pieces)
if(NOT pieces EQUAL 120)
  message(FATAL_ERROR "the celebration shows ${pieces} pieces of paper, expected 120")
endif()
message(STATUS "the Counting Birds day played through")
