# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Holds every source file to the table in ZarvoLayers.cmake: a file of layer L
# includes project headers by their path from the repository root ("M/..."),
# and only from L itself and the layers L may include; the layers without Qt include no Qt header; the layers without a
# clock read none and do not sleep. Prints every breach and fails if there is one.
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ZarvoLayers.cmake)

set(qt_header [[^[ 	]*#[ 	]*include[ 	]*<(Qt[A-Za-z]*/|Q[A-Za-z]|q[a-z]+\.h>)]])
set(clock_read [[(system_clock|steady_clock|high_resolution_clock|utc_clock|tai_clock|gps_clock|file_clock|clock_gettime|gettimeofday|timespec_get|QElapsedTimer|QDateTime|QTime|std::time[ 	]*\(|::time[ 	]*\(|[^A-Za-z0-9_.>]time[ 	]*\([ 	]*(nullptr|NULL|0|&)|(^|[^A-Za-z0-9_.>])clock[ 	]*\([ 	]*\)|sleep_for|sleep_until|usleep|nanosleep|[^A-Za-z0-9_.>]sleep[ 	]*\(|<ctime>|<time\.h>|<sys/time\.h>)]])

# check_line(<line> <n>): appends to `breaches` what the line breaks, as "file:n: why".
function(check_line line n)
  string(REGEX REPLACE "//.*$" "" code "${line}")
  string(REPLACE ";" "," shown "${line}")
  if(code MATCHES [[^[ 	]*#[ 	]*include[ 	]*"[^"/]*"]] AND NOT code MATCHES [[\.moc"]])
    list(APPEND breaches "${file}:${n}: include by the path from the repository root: ${shown}")
  endif()
  if(code MATCHES [[^[ 	]*#[ 	]*include[ 	]*"([^"/]+)/]])
    set(to ${CMAKE_MATCH_1})
    list(FIND ZARVO_LAYERS ${to} known)
    list(FIND file_may ${to} allowed)
    if(known GREATER -1 AND allowed EQUAL -1)
      list(APPEND breaches "${file}:${n}: ${layer} may not include ${to}: ${shown}")
    endif()
  endif()
  if(without_qt GREATER -1 AND code MATCHES "${qt_header}")
    list(APPEND breaches "${file}:${n}: ${layer} includes no Qt header: ${shown}")
  endif()
  if(without_clock GREATER -1 AND code MATCHES "${clock_read}")
    list(APPEND breaches "${file}:${n}: ${layer} reads no clock and waits for none: ${shown}")
  endif()
  set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

set(breaches "")
foreach(layer ${ZARVO_LAYERS})
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.hpp ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.cc)
  set(may ${layer} ${ZARVO_MAY_INCLUDE_${layer}})
  list(FIND ZARVO_WITHOUT_QT ${layer} without_qt)
  list(FIND ZARVO_WITHOUT_CLOCK ${layer} without_clock)
  # Only includes can break the table, and clocks where they are not allowed.
  set(suspect [[#[ 	]*include]])
  if(without_clock GREATER -1)
    set(suspect "${suspect}|${clock_read}")
  endif()
  foreach(file ${files})
    set(file_may ${may})
    if(file MATCHES "/tests/")
      list(APPEND file_may testsupport)
    endif()
    # A quick pass over the lines that could break it; a file with a breach is
    # read again line by line, for the line numbers.
    set(found ${breaches})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${suspect}")
    foreach(line IN LISTS lines)
      check_line("${line}" "?")
    endforeach()
    if(NOT "${breaches}" STREQUAL "${found}")
      set(breaches ${found})
      file(STRINGS ${SOURCE_DIR}/${file} lines)
      set(n 0)
      foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        check_line("${line}" ${n})
      endforeach()
    endif()
  endforeach()
endforeach()

if(breaches)
  foreach(breach IN LISTS breaches)
    message(NOTICE "${breach}")
  endforeach()
  list(LENGTH breaches count)
  message(FATAL_ERROR "${count} breach(es) of the layers in cmake/ZarvoLayers.cmake")
endif()
