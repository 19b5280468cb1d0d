# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every check of one supplied brain, in one process: where it has an outline,
# the brain is what the outline builds (BuildAndCompare.cmake) and its table is
# the committed one (TableAndCompare.cmake); every brain passes `check`. Stops
# at the first check that fails, and says which.
#   cmake -DTOOL=<zarvo-brain> -DBRAIN=<x.brn> [-DOUTLINE=<x.outline> -DTABLE=<x.table.tsv>]
#         -DWORK=<folder> -P SuppliedBrain.cmake
if(OUTLINE)
  get_filename_component(name "${BRAIN}" NAME)
  set(OUT "${WORK}/rebuilt/${name}")
  include(${CMAKE_CURRENT_LIST_DIR}/BuildAndCompare.cmake)
  get_filename_component(name "${TABLE}" NAME)
  set(OUT "${WORK}/tables/${name}")
  include(${CMAKE_CURRENT_LIST_DIR}/TableAndCompare.cmake)
endif()
execute_process(COMMAND "${TOOL}" check "${BRAIN}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zarvo-brain check ${BRAIN} failed:\n${out}${err}")
endif()
