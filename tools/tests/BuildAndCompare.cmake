# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a brain outline and compares the result byte for byte with the
# committed brain file, so that the two never drift apart.
#   cmake -DTOOL=<zarvo-brain> -DOUTLINE=<x.outline> -DBRAIN=<x.brn> -DOUT=<temp> -P BuildAndCompare.cmake
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${TOOL}" build "${OUTLINE}" -o "${OUT}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zarvo-brain build ${OUTLINE} failed: ${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "zarvo-brain build ${OUTLINE} warns: ${err}")
endif()
if(NOT EXISTS "${BRAIN}")
  message(FATAL_ERROR "${BRAIN} is missing; make it with: zarvo-brain build ${OUTLINE} -o ${BRAIN}")
endif()
file(SHA256 "${OUT}" made)
file(SHA256 "${BRAIN}" kept)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "${BRAIN} is not what ${OUTLINE} builds; rebuild it with: zarvo-brain build ${OUTLINE} -o ${BRAIN}")
endif()
