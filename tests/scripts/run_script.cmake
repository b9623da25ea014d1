# Runs the program once on a scripted session and checks how the run ended.
#
#   cmake -DTAVIK=<program> -DDATA_DIR=<settings folder> [-DSCRIPT=<file>]
#         [-DSESSION_LANG=es_ES.UTF-8] [-DKEEP_DATA=ON] [-DEXPECT_STATUS=0]
#         [-DEXPECT_OUTPUT=<regex>] [-DFORBID_OUTPUT=<regex>] [-DSETTINGS=<regex>]
#         -P run_script.cmake [-- <more arguments of the program>]
#
# The settings folder is wiped first unless KEEP_DATA is on (a second start). The locale
# is LANG=SESSION_LANG alone: LANGUAGE, LC_ALL and LC_MESSAGES are unset so that the
# machine's own locale cannot decide the language. EXPECT_OUTPUT must match and
# FORBID_OUTPUT must not match standard output and error together; SETTINGS must match the
# settings file written on one line, e.g. {"LANGUAGE":{"text":"ES"},"SOUND_MODE":{"int":1}}.

foreach(required TAVIK DATA_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_script.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()

# Everything after "--" goes to the program as it is, blanks and semicolons included.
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

if(NOT KEEP_DATA)
  file(REMOVE_RECURSE "${DATA_DIR}")
endif()
file(MAKE_DIRECTORY "${DATA_DIR}")

set(locale --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES)
if(DEFINED SESSION_LANG)
  list(APPEND locale "LANG=${SESSION_LANG}")
else()
  list(APPEND locale --unset=LANG)
endif()

set(command "${TAVIK}" --headless --data-dir "${DATA_DIR}")
if(DEFINED SCRIPT)
  list(APPEND command --script "${SCRIPT}")
endif()
list(APPEND command ${extra})

string(REPLACE ";" " " shown "${command}")
message("running: ${shown}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${locale} ${command}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output
                TIMEOUT 120)
message("${output}")

set(problems)
if(NOT status STREQUAL EXPECT_STATUS)
  list(APPEND problems "the exit status is ${status}, not ${EXPECT_STATUS}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT output MATCHES "${EXPECT_OUTPUT}")
  list(APPEND problems "the output does not match: ${EXPECT_OUTPUT}")
endif()
if(DEFINED FORBID_OUTPUT AND output MATCHES "${FORBID_OUTPUT}")
  list(APPEND problems "the output matches what it must not: ${FORBID_OUTPUT}")
endif()
if(DEFINED SETTINGS)
  set(settings_file "${DATA_DIR}/settings.json")
  if(NOT EXISTS "${settings_file}")
    list(APPEND problems "no settings were written to ${settings_file}")
  else()
    file(READ "${settings_file}" settings)
    # Indents, line ends and the blank after each ':' go; blanks inside keys stay.
    string(REGEX REPLACE "[\r\n]+ *" "" settings "${settings}")
    string(REPLACE "\": " "\":" settings "${settings}")
    if(NOT settings MATCHES "${SETTINGS}")
      list(APPEND problems "the settings ${settings} do not match: ${SETTINGS}")
    endif()
  endif()
endif()

if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "session ${SCRIPT}:\n  ${problems}")
endif()
