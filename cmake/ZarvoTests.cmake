# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Test programs, built and registered only with BUILD_TESTING; every one links the
# test-support library (testsupport/: temporary folders, whole files, brains).

# zarvo_add_gtests(<target> <dir> [extra libs...]): one GoogleTest program for each
# <dir>/<name>_test.cpp, linked with <target>, registered with CTest.
function(zarvo_add_gtests target dir)
  if(NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${target} testsupport GTest::gtest_main GTest::gmock ${ARGN})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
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
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
