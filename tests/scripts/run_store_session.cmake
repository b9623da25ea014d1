# Runs the program once on a settings folder prepared for one odd situation, and checks that
# the situation gives one clear line, that the run ends as it should and that nothing is lost.
#
#   cmake -DTAVIK=<program> -DWORK=<scratch folder> -DCASE=<case> [-DSCRIPT=<file>]
#         [-DFLOCK=<flock program>] -P run_store_session.cmake
#
# Cases:
#   deep          settings.json is 200 KB nested 100,000 deep: moved aside byte for byte,
#                 defaults written in its place
#   huge-number   one entry holds 1e999: that entry is kept as written, the rest loads
#   fifo          settings.json is a FIFO: the start does not wait on it; moved aside
#   under-a-file  the settings folder lies under a regular file: one error for the whole
#                 run, and at the end the program says the settings were not saved and exits 1
#   second-copy   another process holds the settings' lock: one line, exit 0, the file as it was

foreach(required TAVIK WORK CASE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_store_session.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data")
file(MAKE_DIRECTORY "${data}")
set(settings "${data}/settings.json")
set(english [[{
  "LANGUAGE": {
    "text": "EN"
  },
  "SOUND_MODE": {
    "int": 2
  }
}
]])

set(expect_status 0)
set(expect_store_lines 1)
set(prefix)
if(CASE STREQUAL "deep")
  string(REPEAT "[" 99999 open)
  string(REPEAT "]" 99999 close)
  file(WRITE "${WORK}/original.json" "{\"K\": ${open}${close}}")
  file(COPY_FILE "${WORK}/original.json" "${settings}")
  set(expect_line "cannot read ${settings} \\(it is nested deeper than 64 levels\\); moved it to ${settings}.bad")
elseif(CASE STREQUAL "huge-number")
  set(big [[
  "BIG": {
    "float": 1e999
  },]])
  string(REPLACE "{\n  \"LANGUAGE\"" "{\n${big}\n  \"LANGUAGE\"" original "${english}")
  file(WRITE "${WORK}/original.json" "${original}")
  file(COPY_FILE "${WORK}/original.json" "${settings}")
  set(expect_line "key \"BIG\" holds a number too large to read \\(1e999\\); it reads as absent and is kept as it is")
elseif(CASE STREQUAL "fifo")
  execute_process(COMMAND mkfifo "${settings}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo failed")
  endif()
  set(expect_line "cannot read ${settings} \\(it is a FIFO, not a regular file\\); moved it to ${settings}.bad")
elseif(CASE STREQUAL "under-a-file")
  file(REMOVE_RECURSE "${data}")
  file(WRITE "${data}" "a regular file where the settings folder would go")
  set(data "${data}/tavik")
  set(settings "${data}/settings.json")
  set(expect_line "cannot save ${settings} \\(cannot create ${data}: Not a directory\\)")
  set(expect_status 1)
elseif(CASE STREQUAL "second-copy")
  if(NOT FLOCK)
    message(FATAL_ERROR "the second-copy case needs -DFLOCK=<flock program>")
  endif()
  file(WRITE "${WORK}/original.json" "${english}")
  file(COPY_FILE "${WORK}/original.json" "${settings}")
  # The other copy: flock holds the lock on the settings while the program runs.
  set(prefix "${FLOCK}" --close "${settings}.lock")
  set(expect_line "${settings} is in use by another copy of this program; the changes made in this copy will not be saved")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

set(command ${prefix} "${TAVIK}" --headless --data-dir "${data}")
if(DEFINED SCRIPT)
  list(APPEND command --script "${SCRIPT}")
else()
  list(APPEND command --seconds 2)
endif()
string(REPLACE ";" " " shown "${command}")
message("running: ${shown}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES LANG=en_US.UTF-8
                        ${command}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output
                TIMEOUT 60)
message("${output}")

set(problems)
if(NOT status STREQUAL expect_status)
  list(APPEND problems "the exit status is ${status}, not ${expect_status}")
endif()
# Lines hold semicolons, which would split the list of them.
string(REPLACE ";" "," plain "${output}")
string(REGEX MATCHALL "store: [^\n]*" store_lines "${plain}")
list(LENGTH store_lines count)
if(NOT count EQUAL expect_store_lines)
  list(APPEND problems "${count} lines from the store, not ${expect_store_lines}")
endif()
if(NOT output MATCHES "${expect_line}")
  string(REPLACE ";" "," shown "${expect_line}")
  list(APPEND problems "no line says: ${shown}")
endif()

if(CASE STREQUAL "deep" OR CASE STREQUAL "fifo")
  if(CASE STREQUAL "deep")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/original.json" "${settings}.bad"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      list(APPEND problems "${settings}.bad is not the file as it was")
    endif()
  else()
    execute_process(COMMAND test -p "${settings}.bad" RESULT_VARIABLE not_fifo)
    if(NOT not_fifo EQUAL 0)
      list(APPEND problems "${settings}.bad is not the FIFO")
    endif()
  endif()
  file(READ "${settings}" written)
  if(NOT written MATCHES "\"LANGUAGE\"")
    list(APPEND problems "no defaults were written to ${settings}: ${written}")
  endif()
elseif(CASE STREQUAL "huge-number")
  file(READ "${settings}" written)
  string(FIND "${written}" "${big}" at)
  if(at EQUAL -1)
    list(APPEND problems "the entry with 1e999 is not in ${settings} as it was: ${written}")
  endif()
elseif(CASE STREQUAL "under-a-file")
  if(NOT output MATCHES "tavik: the settings could not be saved to ${settings}: cannot create ${data}: Not a directory")
    list(APPEND problems "the program did not say at the end that the settings were not saved")
  endif()
elseif(CASE STREQUAL "second-copy")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/original.json" "${settings}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND problems "the second copy wrote ${settings}")
  endif()
endif()

if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "case ${CASE}:\n  ${problems}")
endif()
