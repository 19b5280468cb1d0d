# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the reviewer's table of a brain and compares it byte for byte with the
# committed table, so that the table never tells of another tree than the brain.
#   cmake -DTOOL=<zarvo-brain> -DBRAIN=<x.brn> -DTABLE=<x.table.tsv> -DOUT=<temp> -P TableAndCompare.cmake
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(remake "zarvo-brain table ${BRAIN} > ${TABLE}")
execute_process(COMMAND "${TOOL}" table "${BRAIN}" OUTPUT_FILE "${OUT}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zarvo-brain table ${BRAIN} failed: ${err}")
endif()
if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "${TABLE} is missing; make it with: ${remake}")
endif()
file(SHA256 "${OUT}" made)
file(SHA256 "${TABLE}" kept)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "${TABLE} is not the table of ${BRAIN}; make it again with: ${remake}")
endif()
