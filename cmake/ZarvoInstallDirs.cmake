# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Where an install puts the game. Every folder is relative to the install prefix, and
# the programs find each other and the data relative to themselves, so an install
# works under any prefix (`cmake --install build --prefix DIR`).
#
#   plain layout (default)         Debian's games layout (ZARVO_GAMES_LAYOUT=ON)
#   bin/zarvo-launcher             games/zarvo                 what the player starts
#   bin/zarvo                      lib/games/zarvo/zarvo       the window program
#   bin/zarvo-brain                games/zarvo-brain           the tool for brain authors
#   share/zarvo/                   share/games/zarvo/          drive_c/ (the character) and
#                                                              game/ (the seed of a player's
#                                                              game folder)
#
# The build tree keeps the plain shape (<build>/bin, <build>/share/zarvo) in both layouts.
#
# Sets, for the install rules:
#   ZARVO_INSTALL_BINDIR, ZARVO_INSTALL_PROGRAMDIR, ZARVO_INSTALL_DATADIR (cache)
#   ZARVO_LAUNCHER_NAME (cache)
#   ZARVO_DRIVE_C_FROM_PROGRAM   the drive folder, relative to the window program's folder
#   ZARVO_SEED_FROM_LAUNCHER     the seed folder, relative to the launcher's folder
#   ZARVO_PROGRAM_FROM_LAUNCHER  the window program, relative to the launcher's folder

option(ZARVO_GAMES_LAYOUT "Install in Debian's games folders (games/, lib/games/zarvo, share/games/zarvo)" OFF)
if(ZARVO_GAMES_LAYOUT)
  set(zarvo_bindir games)
  set(zarvo_programdir lib/games/zarvo)
  set(zarvo_datadir ${CMAKE_INSTALL_DATAROOTDIR}/games/zarvo)
  set(zarvo_launcher zarvo)
else()
  set(zarvo_bindir ${CMAKE_INSTALL_BINDIR})
  set(zarvo_programdir ${CMAKE_INSTALL_BINDIR})
  set(zarvo_datadir ${CMAKE_INSTALL_DATAROOTDIR}/zarvo)
  set(zarvo_launcher zarvo-launcher)
endif()
set(ZARVO_INSTALL_BINDIR ${zarvo_bindir} CACHE STRING
  "Folder under the prefix for the launcher and zarvo-brain")
set(ZARVO_INSTALL_PROGRAMDIR ${zarvo_programdir} CACHE STRING
  "Folder under the prefix for the game's window program, which the launcher starts")
set(ZARVO_INSTALL_DATADIR ${zarvo_datadir} CACHE STRING
  "Folder under the prefix for the game's data: drive_c (the character) and game (the supplied brains, pictures, tune)")
set(ZARVO_LAUNCHER_NAME ${zarvo_launcher} CACHE STRING
  "Installed name of the launcher (the window program is always called zarvo)")
if(ZARVO_LAUNCHER_NAME STREQUAL "zarvo" AND ZARVO_INSTALL_BINDIR STREQUAL ZARVO_INSTALL_PROGRAMDIR)
  message(FATAL_ERROR "The launcher cannot be called zarvo beside the window program zarvo: "
    "set ZARVO_LAUNCHER_NAME or ZARVO_INSTALL_PROGRAMDIR")
endif()

# zarvo_relative(<var> <from dir> <to dir>): the path from one install folder to
# another, "." when they are the same.
function(zarvo_relative var from to)
  cmake_path(ABSOLUTE_PATH from BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE OUTPUT_VARIABLE from_abs)
  cmake_path(ABSOLUTE_PATH to BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE OUTPUT_VARIABLE to_abs)
  file(RELATIVE_PATH rel ${from_abs} ${to_abs})
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${var} ${rel} PARENT_SCOPE)
endfunction()

zarvo_relative(rel ${ZARVO_INSTALL_PROGRAMDIR} ${ZARVO_INSTALL_DATADIR})
set(ZARVO_DRIVE_C_FROM_PROGRAM ${rel}/drive_c)
zarvo_relative(rel ${ZARVO_INSTALL_BINDIR} ${ZARVO_INSTALL_DATADIR})
set(ZARVO_SEED_FROM_LAUNCHER ${rel}/game)
zarvo_relative(rel ${ZARVO_INSTALL_BINDIR} ${ZARVO_INSTALL_PROGRAMDIR})
if(rel STREQUAL ".")
  set(ZARVO_PROGRAM_FROM_LAUNCHER zarvo)
else()
  set(ZARVO_PROGRAM_FROM_LAUNCHER ${rel}/zarvo)
endif()
