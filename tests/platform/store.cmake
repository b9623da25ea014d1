# The store's tests: the unit tests; the crash test that kills a writer at random moments and
# runs two copies on one file; and the program itself on odd settings folders.
include(GoogleTest)
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()

add_executable(store_test ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp)
# The test reads the file back with nlohmann_json to check what was written.
target_link_libraries(store_test PRIVATE platform_store nlohmann_json::nlohmann_json GTest::gtest_main tavik_warnings)
gtest_discover_tests(store_test PROPERTIES LABELS unit)

add_executable(store_crash ${CMAKE_CURRENT_LIST_DIR}/store_crash_test.cpp)
# The test reads the file with nlohmann_json while two copies of a writer run.
target_link_libraries(store_crash PRIVATE platform_store nlohmann_json::nlohmann_json GTest::gtest_main tavik_warnings)
add_test(NAME store_crash COMMAND store_crash)
set_tests_properties(store_crash PROPERTIES LABELS unit TIMEOUT 180)

# The program itself on settings folders prepared for odd situations (run_store_session.cmake
# says what each checks); label "script", like the other sessions.
set(store_sessions ${CMAKE_CURRENT_LIST_DIR}/../scripts)
function(tavik_store_session name)
  cmake_parse_arguments(PARSE_ARGV 1 S "" "SCRIPT" "DEFINES")
  set(defs -DTAVIK=$<TARGET_FILE:tavik> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/store_sessions/${name} -DCASE=${name})
  if(S_SCRIPT)
    list(APPEND defs -DSCRIPT=${store_sessions}/${S_SCRIPT})
  endif()
  add_test(NAME script.store_${name}
           COMMAND ${CMAKE_COMMAND} ${defs} ${S_DEFINES} -P ${store_sessions}/run_store_session.cmake)
  set_tests_properties(script.store_${name} PROPERTIES LABELS script TIMEOUT 120)
endfunction()
tavik_store_session(deep)
tavik_store_session(huge-number SCRIPT store_huge_number.tavik)
tavik_store_session(fifo)
tavik_store_session(under-a-file)
find_program(TAVIK_FLOCK flock)
if(TAVIK_FLOCK)
  tavik_store_session(second-copy SCRIPT store_second_copy.tavik DEFINES -DFLOCK=${TAVIK_FLOCK})
else()
  message(STATUS "flock not found: the session of a second copy on the settings is left out")
endif()
