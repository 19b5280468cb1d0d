# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Test programs, built and registered only with BUILD_TESTING; every one links the
# test-support library (testsupport/: temporary folders, whole files, brains).

# zarvo_add_gtests(<target> <dir> [extra libs...] [ALONE <program>:<Suite>...]): one
# GoogleTest program for each <dir>/<name>_test.cpp, linked with <target>, registered
# with CTest as one test under the program's name. One process per program rather than
# per case keeps the quick suite quick; pick cases with --gtest_filter on the program.
# A suite named by ALONE runs as a test of its own, <program>.<Suite>, in a process
# where no other suite has run first (it needs the process's first use of a library).
function(zarvo_add_gtests target dir)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "ALONE")
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${target} testsupport GTest::gtest_main GTest::gmock ${ARG_UNPARSED_ARGUMENTS})
    set(apart "")
    foreach(entry ${ARG_ALONE})
      string(REPLACE ":" ";" pair ${entry})
      list(GET pair 0 program)
      list(GET pair 1 suite)
      if(program STREQUAL name)
        add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_brief=1 --gtest_filter=${suite}.*)
        list(APPEND apart ${suite}.*)
      endif()
    endforeach()
    if(name IN_LIST ZARVO_SIDE_BY_SIDE)
      # registered with the others that wait on the real clock (below)
    elseif(apart)
      list(JOIN apart ":" filter)
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_filter=-${filter})
    else()
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    endif()
  endforeach()
endfunction()

# zarvo_add_qtests(<target> <dir> [extra libs...]): one QtTest program for each
# <dir>/<name>_qtest.cpp, linked with <target> and Qt::Test, registered with CTest.
function(zarvo_add_qtests target dir)
  if(NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_qtest.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${target} testsupport Qt6::Test ${ARGN})
    if(NOT name IN_LIST ZARVO_SIDE_BY_SIDE)
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endforeach()
endfunction()

# The test programs that spend their time waiting on the real clock (a timer's
# period, audio at real-time pace) rather than computing. Not registered one by
# one above, they run as one test, real_time_programs, all at once: together they
# take as long as the slowest. Each can still be run alone from bin/.
set(ZARVO_SIDE_BY_SIDE interval_timer_qtest speech_engine_qtest audio_output_test)

function(zarvo_add_side_by_side_test)
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(programs "")
  foreach(name ${ZARVO_SIDE_BY_SIDE})
    if(TARGET ${name})
      list(APPEND programs $<TARGET_FILE:${name}>)
    endif()
  endforeach()
  if(programs)
    add_test(NAME real_time_programs COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tests/side_by_side.sh ${programs})
    set_tests_properties(real_time_programs PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
