# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Joins the text files PARTS (separated by |) into OUT with CR LF line ends and
# a blank line between them. file(READ) hands over the text with LF line ends.
string(REPLACE "|" ";" PARTS "${PARTS}")
string(ASCII 13 CR)
set(out "")
foreach(part ${PARTS})
  if(NOT out STREQUAL "")
    string(APPEND out "\n")
  endif()
  file(READ ${part} text)
  string(REPLACE "${CR}" "" text "${text}")
  string(APPEND out "${text}")
endforeach()
string(REPLACE "\n" "${CR}\n" out "${out}")
file(WRITE ${OUT} "${out}")
