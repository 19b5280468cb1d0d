# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails unless the SHA-256 of a brain, with its name, is a line of the list of
# supplied versions (in the form sha256sum prints).
#   cmake -DBRAIN=<x.brn> -DLIST=<supplied.sha256> -P hash_listed.cmake
cmake_minimum_required(VERSION 3.25)
file(SHA256 "${BRAIN}" sum)
get_filename_component(name "${BRAIN}" NAME)
file(STRINGS "${LIST}" lines)
if(NOT "${sum}  ${name}" IN_LIST lines)
  message(FATAL_ERROR "${name} is not in ${LIST}; add it with: (cd data && sha256sum ${name}) >> data/brains/supplied.sha256")
endif()
