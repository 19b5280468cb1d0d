# Joins the files PARTS (separated by |) into OUT byte for byte, a blank line (CR LF) between them.
string(REPLACE "|" ";" PARTS "${PARTS}")
file(WRITE ${OUT} "")
set(first TRUE)
foreach(part ${PARTS})
  if(NOT first)
    file(APPEND ${OUT} "\r\n")
  endif()
  set(first FALSE)
  # The notes are ASCII text with CR LF line ends, copied as they are.
  file(READ ${part} text)
  file(APPEND ${OUT} "${text}")
endforeach()
