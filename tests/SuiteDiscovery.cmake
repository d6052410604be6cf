# Adds one ctest test per test suite of a GoogleTest program: run after the
# program is built (see frog_suite_tests in CMakeLists.txt), it lists the
# program's tests and writes the file that ctest includes.
#   -D PROGRAM=<test program> -D PREFIX=<name prefix> -D OUTPUT=<file>
#   -D WORKDIR=<working directory>
# A suite runs in one process: starting the sanitizer build once per test cost
# about half a second each, and more than the tests themselves on two cores.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start at the left edge and end with a dot ("Suite." or, for
  # parameterised suites, "Prefix/Suite.  # TypeParam = ..."); test lines are
  # indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${PREFIX}${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([=[${PREFIX}${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] "
      "ENVIRONMENT SDL_AUDIODRIVER=dummy TIMEOUT 300)\n")
  endif()
endforeach()
if(content STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUTPUT}" "${content}")
