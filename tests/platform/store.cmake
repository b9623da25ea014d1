# The store's tests: the unit tests, and the crash test that kills a writer at random moments.
include(GoogleTest)
if(NOT TARGET GTest::gtest_main)
  find_package(GTest REQUIRED)
endif()

add_executable(store_test ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp)
# The test reads the file back with nlohmann_json to check what was written.
target_link_libraries(store_test PRIVATE platform_store nlohmann_json::nlohmann_json GTest::gtest_main tavik_warnings)
gtest_discover_tests(store_test PROPERTIES LABELS unit)

add_executable(store_crash ${CMAKE_CURRENT_LIST_DIR}/store_crash_test.cpp)
target_link_libraries(store_crash PRIVATE platform_store GTest::gtest_main tavik_warnings)
add_test(NAME store_crash COMMAND store_crash)
set_tests_properties(store_crash PROPERTIES LABELS unit TIMEOUT 60)
