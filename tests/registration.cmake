# How a GoogleTest binary becomes ctest tests, so that none of its tests can be built
# and never run: a binary has one label and one set of properties, and every test in
# it is discovered, with no filter by suite name. Tests that need another label or
# other properties go into a binary of their own.
#
#   tinkertone_add_gtest_binary(TARGET LABEL label [PROPERTIES name value...]
#                               [DISCOVERY_MODE POST_BUILD|PRE_TEST] [DISCOVERY_TIMEOUT seconds])
#   tinkertone_gtest_binary_run_by(TARGET TESTS test...)
#       for a binary that scripts run whole (on a private X server, say): the named
#       ctest tests run it with no filter.
#
# tinkertone_write_gtest_binaries(), called once after every test folder, refuses a
# GoogleTest executable registered neither way and writes the list of binaries that
# tests/architecture's registration test holds against what ctest knows.

set(TINKERTONE_GTEST_BINARIES_FILE ${PROJECT_BINARY_DIR}/tests/gtest_binaries.txt)

function(tinkertone_add_gtest_binary target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;DISCOVERY_MODE;DISCOVERY_TIMEOUT" "PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_LABEL)
    message(FATAL_ERROR "tinkertone_add_gtest_binary(${target} LABEL label [PROPERTIES ...]): "
      "one label, then properties; got ${ARGN}")
  endif()
  set(discovery "")
  if(arg_DISCOVERY_MODE)
    list(APPEND discovery DISCOVERY_MODE ${arg_DISCOVERY_MODE})
  endif()
  if(arg_DISCOVERY_TIMEOUT)
    list(APPEND discovery DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
  endif()
  gtest_discover_tests(${target} NO_PRETTY_VALUES NO_PRETTY_TYPES ${discovery}
    PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES})
  set_property(GLOBAL APPEND PROPERTY TINKERTONE_GTEST_BINARIES "discover\t$<TARGET_FILE:${target}>")
  set_property(TARGET ${target} PROPERTY TINKERTONE_GTEST_REGISTERED TRUE)
endfunction()

function(tinkertone_gtest_binary_run_by target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TESTS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_TESTS)
    message(FATAL_ERROR "tinkertone_gtest_binary_run_by(${target} TESTS test...); got ${ARGN}")
  endif()
  list(JOIN arg_TESTS "\t" tests)
  set_property(GLOBAL APPEND PROPERTY TINKERTONE_GTEST_BINARIES "run-by\t$<TARGET_FILE:${target}>\t${tests}")
  set_property(TARGET ${target} PROPERTY TINKERTONE_GTEST_REGISTERED TRUE)
endfunction()

# The executables under DIR that link GoogleTest.
function(_tinkertone_gtest_executables dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND libraries MATCHES "(^|;)GTest::")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _tinkertone_gtest_executables(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tinkertone_write_gtest_binaries)
  _tinkertone_gtest_executables(${CMAKE_CURRENT_SOURCE_DIR} executables)
  foreach(target IN LISTS executables)
    get_target_property(registered ${target} TINKERTONE_GTEST_REGISTERED)
    if(NOT registered)
      message(FATAL_ERROR "${target} links GoogleTest but is registered neither by "
        "tinkertone_add_gtest_binary() nor by tinkertone_gtest_binary_run_by() (tests/registration.cmake)")
    endif()
  endforeach()
  get_property(entries GLOBAL PROPERTY TINKERTONE_GTEST_BINARIES)
  list(JOIN entries "\n" content)
  file(GENERATE OUTPUT ${TINKERTONE_GTEST_BINARIES_FILE} CONTENT "${content}\n")
endfunction()
