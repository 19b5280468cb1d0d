# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The layers and the arrows between them: the one table of what each folder's
# code may include besides its own folder and the standard and system headers.
# The libraries link along the same arrows (each folder's CMakeLists.txt), and
# cmake/CheckLayers.cmake (the test layers_include_only_what_they_may) holds
# every source file to it.
#
#   timing         clock and timers, the virtual clock      std
#   knowledge      the brain tree and files                 std (POSIX in BrainDisk.cpp)
#   conversation   the game's dialogue on a virtual clock   std, knowledge, timing
#   tools          zarvo-brain                              std, knowledge, conversation
#   platform       real clock, drive path, audio, voice,    Qt Core, knowledge, timing
#                  music
#   speech         the speaking character                   Qt, platform, knowledge, timing
#   screens        the game's windows                       Qt, and all of the above but tools
#   app            main.cpp                                 screens, platform
# conversation, speech and platform get the time only through timing.
set(ZARVO_LAYERS timing knowledge conversation tools platform speech screens assets app tests-e2e testsupport)

set(ZARVO_MAY_INCLUDE_timing "")
set(ZARVO_MAY_INCLUDE_knowledge "")
set(ZARVO_MAY_INCLUDE_conversation knowledge timing)
set(ZARVO_MAY_INCLUDE_tools knowledge conversation)
set(ZARVO_MAY_INCLUDE_platform knowledge timing)
set(ZARVO_MAY_INCLUDE_speech platform knowledge timing)
set(ZARVO_MAY_INCLUDE_screens conversation knowledge platform speech assets timing)
set(ZARVO_MAY_INCLUDE_assets "")
set(ZARVO_MAY_INCLUDE_app screens platform)
# The end-to-end programs stage the game's windows.
set(ZARVO_MAY_INCLUDE_tests-e2e screens)
# Brain fixtures are written with the game's own format.
set(ZARVO_MAY_INCLUDE_testsupport knowledge)
# Besides, the tests of every layer (files under <layer>/tests/) may include testsupport.

# Layers without any Qt header.
set(ZARVO_WITHOUT_QT timing knowledge conversation tools testsupport)
# Layers that never read a clock or wait in real time: their time is a
# timing::Clock they are given (the virtual clock in tests).
set(ZARVO_WITHOUT_CLOCK timing conversation)
