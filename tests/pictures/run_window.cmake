# Runs the program once in a window (on a virtual display when there is none, through
# with_display.sh) and checks how the run ended, then the pixels of the screenshots it
# wrote.
#
#   cmake -DTAVIK=<program> -DWRAPPER=<with_display.sh> -DWORK_DIR=<folder> [-DSCRIPT=<file>]
#         [-DEXPECT_STATUS=0] [-DEXPECT_OUTPUT=<regex>] [-DFORBID_OUTPUT=<regex>]
#         [-DCHECKER=<tavik_png_check> -DCHECK_FILE=<name> -DCHECKS=<check|check...>]
#         [-DRUNS=2 -DSAME_FILE=<name>] [-DNO_WRAPPER=ON] [-DVIRTUAL_DISPLAY=ON]
#         [-DENV=<VAR=value|...>]
#         -P run_window.cmake [-- <more arguments of the program>]
#
# WORK_DIR is wiped first; the program runs inside it (screenshots are written there) on
# the settings folder WORK_DIR/data, in English. With RUNS=2 it runs twice, in WORK_DIR/1
# and WORK_DIR/2, and SAME_FILE must come out identical. NO_WRAPPER runs it without a
# display of any kind: DISPLAY and WAYLAND_DISPLAY are unset. VIRTUAL_DISPLAY runs it on
# Xvfb even where there is a display, for checks that depend on the display's size or on
# Mesa.

foreach(required TAVIK WRAPPER WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_window.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()
if(NOT DEFINED RUNS)
  set(RUNS 1)
endif()
# Lists come with '|' between their items, which add_test passes through untouched.
string(REPLACE "|" ";" CHECKS "${CHECKS}")
string(REPLACE "|" ";" ENV "${ENV}")

set(extra)
set(after_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND extra "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator ON)
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(problems)
foreach(run RANGE 1 ${RUNS})
  if(RUNS GREATER 1)
    set(dir "${WORK_DIR}/${run}")
  else()
    set(dir "${WORK_DIR}")
  endif()
  file(MAKE_DIRECTORY "${dir}/data")
  set(command "${TAVIK}" --data-dir "${dir}/data")
  if(DEFINED SCRIPT)
    list(APPEND command --script "${SCRIPT}")
  endif()
  list(APPEND command ${extra})
  set(environment --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES LANG=en_US.UTF-8 ${ENV})
  if(NO_WRAPPER)
    list(APPEND environment --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)
    set(launch)
  elseif(VIRTUAL_DISPLAY)
    list(APPEND environment --unset=DISPLAY --unset=WAYLAND_DISPLAY)
    set(launch "${WRAPPER}")
  else()
    set(launch "${WRAPPER}")
  endif()
  string(REPLACE ";" " " shown "${launch} ${command}")
  message("running: ${shown}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} ${launch} ${command}
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE status
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE output
                  TIMEOUT 120)
  message("${output}")
  if(NOT status STREQUAL EXPECT_STATUS)
    list(APPEND problems "run ${run}: the exit status is ${status}, not ${EXPECT_STATUS}")
  endif()
  if(DEFINED EXPECT_OUTPUT AND NOT output MATCHES "${EXPECT_OUTPUT}")
    list(APPEND problems "run ${run}: the output does not match: ${EXPECT_OUTPUT}")
  endif()
  if(DEFINED FORBID_OUTPUT AND output MATCHES "${FORBID_OUTPUT}")
    list(APPEND problems "run ${run}: the output matches what it must not: ${FORBID_OUTPUT}")
  endif()
  if(DEFINED CHECK_FILE)
    execute_process(COMMAND "${CHECKER}" "${dir}/${CHECK_FILE}" ${CHECKS}
                    RESULT_VARIABLE checked OUTPUT_VARIABLE found ERROR_VARIABLE found)
    if(NOT checked EQUAL 0)
      list(APPEND problems "run ${run}: ${CHECK_FILE}: ${found}")
    endif()
  endif()
endforeach()

if(DEFINED SAME_FILE AND RUNS GREATER 1)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/1/${SAME_FILE}" "${WORK_DIR}/2/${SAME_FILE}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    list(APPEND problems "${SAME_FILE} differs between two runs of the same session")
  endif()
endif()

if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "window run:\n  ${problems}")
endif()
