# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tool alone, as docs/zarvo-brain.md offers it to packagers: a fresh build
# folder configured without the game and its tests, with Qt, GoogleTest, Google
# Benchmark and pkg-config all out of reach, builds and runs zarvo-brain.
#   cmake -DSOURCE_DIR=<repository> -DBUILD_DIR=<scratch folder> -DGENERATOR=<generator>
#         [-DLAUNCHER=<compiler launcher>] [-DBUILD_TYPE=<type>] -P cmake/CheckToolAlone.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${BUILD_DIR})
set(args -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
  -DZARVO_GUI=OFF -DBUILD_TESTING=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
if(BUILD_TYPE)
  list(APPEND args -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
endif()
if(LAUNCHER)
  list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()

execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tool alone does not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target zarvo-brain
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tool alone does not build:\n${out}")
endif()
execute_process(COMMAND ${BUILD_DIR}/bin/zarvo-brain --help
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "zarvo-brain dump")
  message(FATAL_ERROR "the tool alone does not run (${rc}):\n${out}")
endif()
file(REMOVE_RECURSE ${BUILD_DIR})
