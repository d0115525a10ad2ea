# Headers that nearly every source includes are parsed once per target instead
# of once per source: most of a cold build went into re-reading Qt and gtest.
option(LORVANE_PCH "Precompile the common outside headers" OFF)

function(lorvane_precompile TARGET SET)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT LORVANE_PCH OR NOT SET)
    return()
  endif()
  set(headers "${CMAKE_SOURCE_DIR}/cmake/pch/${SET}_pch.h")
  if(ARG_TEST)
    list(APPEND headers "${CMAKE_SOURCE_DIR}/cmake/pch/test_pch.h")
  endif()
  target_precompile_headers(${TARGET} PRIVATE ${headers})
endfunction()

# Optimization level of the test programs' own sources, over the build type's
# (empty keeps it). The libraries under test keep the build type's level; the
# tests' code is mostly assertions, and optimizing it costs more than it saves.
set(LORVANE_TEST_OPT_LEVEL "" CACHE STRING "Optimization level of test sources (empty, 0, 1, g)")

# One static library per subsystem, built from every source in its folders;
# every "*_test.cpp" in those folders goes into the subsystem's one test executable.
# Globbing keeps parallel work from colliding on a hand-kept source list.
# PCH names the precompiled header set of cmake/pch/ ("core" or "ui") that the
# library and its tests share.
function(lorvane_library NAME)
  cmake_parse_arguments(ARG "" "TEST_MAIN;PCH" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  set(sources)
  set(tests)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
    foreach(f IN LISTS found)
      if(f MATCHES "/testdata/")
        continue()
      elseif(f MATCHES "_test\\.(cpp|h)$" OR f MATCHES "/test_[a-z_]+\\.(cpp|h)$")
        list(APPEND tests ${f})
      else()
        list(APPEND sources ${f})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    # A subsystem whose folders are still empty links as an empty library.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${NAME}_empty.cpp")
    file(WRITE "${stub}" "namespace { [[maybe_unused]] int emptyLibrary = 0; }\n")
    list(APPEND sources "${stub}")
  endif()
  add_library(${NAME} STATIC ${sources})
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  lorvane_precompile(${NAME} ${ARG_PCH})
  if(LORVANE_TESTS AND tests)
    add_executable(${NAME}_tests ${tests})
    target_link_libraries(${NAME}_tests PRIVATE ${NAME} ${ARG_TEST_DEPS} ${ARG_TEST_MAIN}
      GTest::gtest GTest::gmock)
    target_compile_definitions(${NAME}_tests PRIVATE
      LORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      LORVANE_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/testsupport/testdata")
    if(NOT LORVANE_TEST_OPT_LEVEL STREQUAL "")
      target_compile_options(${NAME}_tests PRIVATE -O${LORVANE_TEST_OPT_LEVEL})
    endif()
    lorvane_precompile(${NAME}_tests ${ARG_PCH} TEST)
    # The environment a test program needs is set by its main (testsupport/):
    # a list-valued ENVIRONMENT does not survive test discovery.
    gtest_discover_tests(${NAME}_tests
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# Runs the tests matching FILTER of a test executable once more per locale, so
# behaviour that must not depend on the machine's regional settings is checked
# under each of them.
function(lorvane_locale_tests TARGET FILTER)
  if(NOT LORVANE_TESTS)
    return()
  endif()
  foreach(loc C en_US.UTF-8 pt_BR.UTF-8)
    add_test(NAME ${TARGET}.locale.${loc}.${FILTER}
      COMMAND ${TARGET} --gtest_filter=${FILTER})
    set_tests_properties(${TARGET}.locale.${loc}.${FILTER} PROPERTIES
      ENVIRONMENT "LANG=${loc};LC_ALL=${loc};QT_QPA_PLATFORM=offscreen;LORVANE_TEST_USE_SYSTEM_LOCALE=1"
      TIMEOUT 300)
  endforeach()
endfunction()

# Runs the tests matching FILTER of a test executable once more under each
# time zone given, so behaviour that must not depend on the machine's zone is
# checked where it shows: the CI machine runs in UTC, which has no
# daylight-saving hour to skip.
function(lorvane_timezone_tests TARGET FILTER)
  if(NOT LORVANE_TESTS)
    return()
  endif()
  foreach(zone IN LISTS ARGN)
    string(REPLACE "/" "_" tag "${zone}")
    add_test(NAME ${TARGET}.tz.${tag}.${FILTER}
      COMMAND ${TARGET} --gtest_filter=${FILTER})
    set_tests_properties(${TARGET}.tz.${tag}.${FILTER} PROPERTIES
      ENVIRONMENT "TZ=${zone};QT_QPA_PLATFORM=offscreen"
      TIMEOUT 900)
  endforeach()
endfunction()
