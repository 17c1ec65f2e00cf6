# Writes the manual page from the program's own --help:
#   cmake -DPLAYROOM=program -DMAN_PAGE=man_page -DVERSION=x.y.z -DOUT=playroom.6 -P ManPage.cmake
execute_process(COMMAND "${PLAYROOM}" --help COMMAND "${MAN_PAGE}" "${VERSION}"
  OUTPUT_FILE "${OUT}.part" RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0")
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "cannot make ${OUT}: exit statuses ${statuses}")
endif()
file(RENAME "${OUT}.part" "${OUT}")
